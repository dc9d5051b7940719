// A download that runs whole on the calling thread and returns when it is
// over, reporting through a bind-status callback as the URL moniker
// machinery does: OnStartBinding, GetBindInfo (verb and post data), the
// IHttpNegotiate calls for HTTP, OnProgress, OnDataAvailable with a stream
// over the data received so far, and OnStopBinding last. Nothing keeps the
// callback once the call returns, so its owner may free everything it
// handed out in the callbacks.
#ifndef GRELT_BLOCKING_DOWNLOAD_H
#define GRELT_BLOCKING_DOWNLOAD_H

#include <windows.h>
#include <urlmon.h>

namespace grelt {

// The result of the download (also given to OnStopBinding): S_OK, E_ABORT
// after the callback aborted the binding, else a failure.
//   file:        read in place; the file itself is the cache file.
//   http, https: WinINet; an answer of 400 or more is a failure, as is a
//                body shorter than the length the server announced.
//   ftp:         WinINet.
//   others:      urlmon's blocking stream.
// Data received over the network is kept in a cache file (the browser
// cache for a GET, a temporary file for a post, deleted at the end).
HRESULT BlockingDownload(IUnknown* caller, const char* url, IBindStatusCallback* callback);

}  // namespace grelt

#endif
