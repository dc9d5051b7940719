// What a plug-in's post sends: its data, or the whole of the file it names;
// a header block at the front (lines up to an empty one) gives the request's
// headers, else the data is sent as a form.
#pragma once

#include <string>

namespace grelt {

struct PostRequest;

// False when the file to post cannot be read.
bool BuildPostBody(const PostRequest& request, std::string& headers, std::string& body);

}  // namespace grelt
