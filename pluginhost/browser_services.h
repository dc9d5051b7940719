// The services a plug-in reaches through NPNetscapeFuncs, and the streams
// that feed it the data of an address.
#ifndef GRELT_BROWSER_SERVICES_H
#define GRELT_BROWSER_SERVICES_H

#include "npapi.h"

namespace grelt {

class CPluginControl;
struct PostRequest;

// Fills the control's host table; the 0.9 entries only for a plug-in whose
// own table still says 0.9.
void FillHostFuncs(CPluginControl* control);

// The control whose plug-in the current thread is running, or null.
CPluginControl* CurrentPluginControl();

// Downloads the address and feeds it to the control's plug-in as a stream;
// with a post request, posts its data. Returns when the download is over:
// false when it failed (an abort that the plug-in asked for is not a failure).
// The reason the stream ended goes to `reason` when given.
bool DownloadStream(CPluginControl* control, const char* url, const PostRequest* post,
                    NPReason* reason = nullptr);

// Handles request 2 (a post or navigation) on the control window.
bool RunPostRequest(CPluginControl* control, const PostRequest* request);

// Waits a little for a plug-in that is not ready for data: its WriteReady
// result, 0 or less when it never became ready.
int32_t WaitWriteReady(CPluginControl* control, NPStream* stream);

// Cache-file path of a download stream, or null.
const char* StreamCacheFile(NPStream* stream);

bool IsFileUrl(const char* url);
// Navigates the page to the address, in the named frame or its own one.
bool NavigatePage(CPluginControl* control, const char* url, const char* target);

}  // namespace grelt

#endif
