// Downloads of an address for the plug-in: a blocking download runs the
// whole transfer and returns when it is over, reporting to the bind-status
// callback CBSC, which feeds the data to the plug-in as an NPStream.
#include <shlwapi.h>
#include <urlmon.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "blocking_download.h"
#include "browser_services.h"
#include "plugin_control.h"
#include "post_body.h"
#include "plugin_modules.h"
#include "text_util.h"

namespace grelt {
namespace {

// Upper limit for one read from the transfer; a plug-in that is ready for less lowers it further.
constexpr DWORD kReadChunk = 30720;
constexpr int kNotReadyTries = 100;  // 10 ms apart: a plug-in gets a second
constexpr DWORD kNotReadyPause = 10;

class CBSC final : public IBindStatusCallback, public IHttpNegotiate {
 public:
  // The address is copied first because stream_.url points into that copy, which lives as long as
  // the callback. ndata leads back to this object, which StreamCacheFile relies on; post is only
  // borrowed and must outlive the transfer.
  CBSC(CPluginControl* control, const char* url, const PostRequest* post) : control_(control), post_(post) {
    url_ = url;
    stream_.url = url_.c_str();
    stream_.ndata = this;
    if (post) stream_.notifyData = post->notifyData;
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    // IHttpNegotiate is offered for posts alone. For other downloads the MIME type therefore comes
    // only from OnProgress, not from OnResponse.
    if (riid == IID_IUnknown || riid == IID_IBindStatusCallback) {
      *object = static_cast<IBindStatusCallback*>(this);
    } else if (riid == IID_IHttpNegotiate && post_) {
      *object = static_cast<IHttpNegotiate*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IBindStatusCallback
  STDMETHODIMP OnStartBinding(DWORD, IBinding* binding) override {
    Trace("CBSC::OnStartBinding");
    // Drops a binding kept from an earlier start before holding the new one. The reference lasts
    // until OnStopBinding or the destructor, so Abort can use it in between.
    if (binding_) binding_->Release();
    binding_ = binding;
    if (binding_) binding_->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP OnLowResource(DWORD) override { return S_OK; }
  STDMETHODIMP OnProgress(ULONG progress, ULONG total, ULONG status, LPCWSTR text) override {
    switch (status) {
      case BINDSTATUS_BEGINDOWNLOADDATA:
        stream_.end = total;
        break;
      case BINDSTATUS_MIMETYPEAVAILABLE:
        CopyBounded(mimeType_, sizeof mimeType_, Narrow(text));
        break;
      case BINDSTATUS_CACHEFILENAMEAVAILABLE:
        CopyBounded(cacheFile_, sizeof cacheFile_, Narrow(text));
        break;
    }
    return S_OK;
  }
  STDMETHODIMP OnStopBinding(HRESULT result, LPCWSTR) override;
  STDMETHODIMP GetBindInfo(DWORD* flags, BINDINFO* info) override;
  STDMETHODIMP OnDataAvailable(DWORD flags, DWORD size, FORMATETC*, STGMEDIUM* medium) override;
  STDMETHODIMP OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  // IHttpNegotiate (posts only)
  STDMETHODIMP BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional) override {
    // The extra headers go out in a CoTaskMemAlloc buffer that the caller frees, hence a copy with
    // its terminator.
    std::wstring headers(headers_.begin(), headers_.end());
    *additional = static_cast<LPWSTR>(CoTaskMemAlloc((headers.size() + 1) * sizeof(WCHAR)));
    if (!*additional) return E_OUTOFMEMORY;
    std::memcpy(*additional, headers.c_str(), (headers.size() + 1) * sizeof(WCHAR));
    return S_OK;
  }
  STDMETHODIMP OnResponse(DWORD, LPCWSTR response, LPCWSTR, LPWSTR* additional) override {
    if (additional) *additional = nullptr;
    std::string text = Narrow(response);
    const char* key = "Content-type: ";
    auto it = std::search(text.begin(), text.end(), key, key + std::strlen(key),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    if (it != text.end()) {
      size_t at = (it - text.begin()) + std::strlen(key);
      // Keeps the bare type: from "Content-Type: text/html; charset=utf-8" it takes "text/html".
      size_t end = text.find_first_of(" \t\r\n;", at);
      CopyBounded(mimeType_, sizeof mimeType_, text.substr(at, end == std::string::npos ? end : end - at));
    }
    headersRead_ = true;
    return S_OK;
  }

  // Builds the body and headers of a post; false when its file is unreadable.
  bool PreparePost();

  bool Delivered() const { return newStreamCalled_; }
  bool Aborted() const { return aborted_; }
  bool Done() const { return done_; }
  HRESULT Result() const { return result_; }
  NPReason Reason() const { return reason_; }
  const char* CacheFile() const { return cacheFile_; }
  CPluginControl* Control() const { return control_; }

 private:
  ~CBSC() {
    if (binding_) binding_->Release();
  }
  // The flag is set before the binding is told, so an OnStopBinding that arrives during the call
  // already sees a break by the user and not a network error.
  void Abort() {
    aborted_ = true;
    if (binding_) binding_->Abort();
  }
  // Hands one block to the plug-in, again while it takes only part of it.
  bool Deliver(const char* data, ULONG count);

  // Starts at 1, the reference DownloadStream gives back at its end. The destructor is private, so
  // the object goes only through Release.
  LONG refs_ = 1;
  IBinding* binding_ = nullptr;
  CPluginControl* control_;
  std::string url_;
  NPStream stream_ = {};
  uint16_t streamType_ = NP_NORMAL;
  // Bytes of all completed blocks; Deliver adds its progress in the current block to get the
  // stream offset for NPP_Write.
  uint32_t delivered_ = 0;
  char mimeType_[kTextChars] = {};
  char cacheFile_[kTextChars] = {};
  bool done_ = false;
  bool aborted_ = false;
  bool newStreamCalled_ = false;
  bool streamOpen_ = false;
  HRESULT result_ = S_OK;
  NPReason reason_ = NPRES_DONE;
  const PostRequest* post_;
  std::string body_;
  std::string headers_;
  bool headersRead_ = false;
};

STDMETHODIMP CBSC::GetBindInfo(DWORD* flags, BINDINFO* info) {
  Trace("CBSC::GetBindInfo");
  *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA;
  DWORD size = info->cbSize;
  // The caller's cbSize says how large its BINDINFO is, so exactly that much is cleared and the
  // size is put back afterwards.
  std::memset(info, 0, size);
  info->cbSize = size;
  if (post_) {
    // At least one byte is asked for, so an empty body still gets a real block. GPTR memory is
    // fixed, which lets the handle be used as a pointer. The true length goes into cbstgmedData,
    // and with no pUnkForRelease set the receiver frees the block.
    HGLOBAL body = GlobalAlloc(GPTR, body_.size() ? body_.size() : 1);
    if (!body) return E_OUTOFMEMORY;
    std::memcpy(body, body_.data(), body_.size());
    info->dwBindVerb = BINDVERB_POST;
    info->stgmedData.tymed = TYMED_HGLOBAL;
    info->stgmedData.hGlobal = body;
    info->cbstgmedData = static_cast<DWORD>(body_.size());
  }
  return S_OK;
}

bool CBSC::PreparePost() { return BuildPostBody(*post_, headers_, body_); }

bool CBSC::Deliver(const char* data, ULONG count) {
  ULONG sent = 0;
  while (sent < count) {
    // The first pass does not ask again, because OnDataAvailable has just asked and read no more
    // than the answer. If 400 of 1000 bytes are taken, the next pass waits for readiness and
    // offers at most 600 from offset delivered_ + 400.
    int32_t ready = sent ? WaitWriteReady(control_, &stream_) : static_cast<int32_t>(count);
    if (ready <= 0) return false;
    int32_t wrote = NPP_Write(control_, &stream_, static_cast<int32_t>(delivered_ + sent),
                              static_cast<int32_t>(std::min<ULONG>(count - sent, static_cast<ULONG>(ready))),
                              const_cast<char*>(data + sent));
    if (wrote < 0 || !control_->loaded_) return false;
    // Limited to what was left, so a plug-in that claims more than it was offered cannot push sent
    // past count.
    sent += std::min<ULONG>(static_cast<ULONG>(wrote), count - sent);
  }
  delivered_ += count;
  return true;
}

STDMETHODIMP CBSC::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) {
  Trace("CBSC::OnDataAvailable");
  if (aborted_) return E_ABORT;
  if (!control_->loaded_) {
    Abort();
    return E_ABORT;
  }
  if (!newStreamCalled_) {
    // Set before the plug-in is called, so a stream it refuses is not offered a second time, by
    // later data or by OnStopBinding.
    newStreamCalled_ = true;
    NPWindow empty = {};
    NPP_SetWindow(control_, &empty);
    // Without a type from the server, the one the control itself holds is used.
    const char* type = mimeType_[0] ? mimeType_ : control_->mimeType_;
    NPError error = NPP_NewStream(control_, const_cast<char*>(type), &stream_, false, &streamType_);
    NPP_SetWindow(control_, &control_->npWindow_);
    if (error != NPERR_NO_ERROR) {
      Abort();  // the plug-in refused the stream: it gets no DestroyStream either
      return E_ABORT;
    }
    streamOpen_ = true;
  }
  // The call OnStopBinding makes for an empty document ends here: its medium carries no stream,
  // but the plug-in has had its NPP_NewStream.
  if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm) return S_OK;
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    int32_t ready = WaitWriteReady(control_, &stream_);
    if (ready <= 0 || !control_->loaded_) {
      Abort();
      return E_ABORT;
    }
    // Reads only what the plug-in can take now: ready for 8192 means a read of 8192, ready for a
    // million means 30720.
    ULONG want = std::min<ULONG>(kReadChunk, static_cast<ULONG>(ready));
    ULONG got = 0;
    HRESULT hr = medium->pstm->Read(buffer.data(), want, &got);
    // Data is handed on before hr is examined, because a read may return its last bytes together
    // with a result other than S_OK.
    if (got > 0 && !Deliver(buffer.data(), got)) {
      Abort();
      return E_ABORT;
    }
    if (hr != S_OK || got == 0) break;
  }
  return S_OK;
}

STDMETHODIMP CBSC::OnStopBinding(HRESULT result, LPCWSTR) {
  Trace("CBSC::OnStopBinding");
  // A repeated stop changes nothing, so the plug-in is told of the end once.
  if (done_) return S_OK;
  result_ = result;
  done_ = true;
  NPReason reason = NPRES_DONE;
  // Tested before the failure code, since an aborted binding normally ends with an error too and
  // would otherwise be reported as 4003.
  if (aborted_) {
    reason = NPRES_USER_BREAK;
  } else if (FAILED(result)) {
    control_->Report(4003);
    reason = NPRES_NETWORK_ERR;
  } else if (!newStreamCalled_) {
    // An empty document: the plug-in still gets its (empty) stream.
    STGMEDIUM none = {};
    OnDataAvailable(BSCF_LASTDATANOTIFICATION, 0, nullptr, &none);
    if (aborted_) reason = NPRES_USER_BREAK;
  }
  if (reason == NPRES_DONE && streamOpen_ && control_->loaded_) {
    if (streamType_ == NP_ASFILE || streamType_ == NP_ASFILEONLY) {
      char shortPath[MAX_PATH] = {};
      // Prefers the 8.3 path and falls back to the name as received when there is none or the
      // conversion fails.
      if (!cacheFile_[0] || !GetShortPathNameA(cacheFile_, shortPath, sizeof shortPath))
        CopyBounded(shortPath, sizeof shortPath, cacheFile_);
      NPP_WriteReady(control_, &stream_);
      NPP_StreamAsFile(control_, &stream_, shortPath);
    }
    NPP_SetWindow(control_, &control_->npWindow_);
  }
  reason_ = reason;
  // Balances a successful NPP_NewStream only, and only while the plug-in is still loaded.
  if (streamOpen_ && control_->loaded_) NPP_DestroyStream(control_, &stream_, reason);
  streamOpen_ = false;
  if (binding_) {
    binding_->Release();
    binding_ = nullptr;
  }
  return S_OK;
}

}  // namespace

bool DownloadStream(CPluginControl* control, const char* url, const PostRequest* post, NPReason* reason) {
  Trace("DownloadStream");
  char canonical[kUrlChars] = {};
  DWORD size = sizeof canonical;
  if (!InternetCanonicalizeUrlA(url, canonical, &size, ICU_DECODE | ICU_NO_ENCODE))
    CopyBounded(canonical, sizeof canonical, url);
  auto* callback = new CBSC(control, canonical, post);
  // The body must be ready before the transfer starts, since GetBindInfo copies it. An unreadable
  // file ends here with a report and without any connection.
  if (post && !callback->PreparePost()) {
    callback->Release();
    control->Report(4003);
    if (reason) *reason = NPRES_NETWORK_ERR;
    return false;
  }
  BlockingDownload(control->Container(), canonical, callback);
  // A transfer that was broken off counts as success; the caller tells it apart by the reason,
  // NPRES_USER_BREAK.
  bool ok = callback->Aborted() || SUCCEEDED(callback->Result());
  if (reason) *reason = callback->Reason();
  callback->Release();
  return ok;
}

// Asks up to 100 times, 10 ms apart, and gives 0 when the plug-in stays unready or is unloaded
// meanwhile. The callers take 0 as a sign to give up the stream.
int32_t WaitWriteReady(CPluginControl* control, NPStream* stream) {
  for (int tries = 0; tries < kNotReadyTries && control->loaded_; ++tries) {
    int32_t ready = NPP_WriteReady(control, stream);
    if (ready > 0) return ready;
    Sleep(kNotReadyPause);
  }
  return 0;
}

// The cast holds only for streams that CBSC set up, whose ndata is the callback. The text belongs
// to that callback, so it must be used before the download ends; it is empty when no cache file
// was named.
const char* StreamCacheFile(NPStream* stream) {
  if (!stream || !stream->url || !stream->ndata) return nullptr;
  return static_cast<CBSC*>(stream->ndata)->CacheFile();
}

}  // namespace grelt
