/*
 * Downloads a URL synchronously while driving the caller's IBindStatusCallback as an asynchronous
 * binding would. Run announces the binding, asks for the verb and post data, and picks a route by
 * scheme: a local file is streamed in place, while HTTP, FTP and whatever is left to urlmon are
 * copied into a cache file. Pump writes each piece there and then offers the callback a second,
 * reading stream on the same file. The cache file is settled before OnStopBinding, and the
 * callbacks are made before BlockingDownload returns.
 */
#include "blocking_download.h"

#include <shlwapi.h>
#include <wininet.h>

#include <functional>
#include <string>
#include <vector>

#include "text_util.h"

namespace grelt {
namespace {

constexpr DWORD kChunk = 32768;
// Zero doubles as "not announced", so a Content-Length of 0 also skips the length check in Pump.
constexpr ULONG kUnknownLength = 0;

// The binding handed to OnStartBinding: Abort is all a callback asks of it.
class Binding final : public IBinding {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IBinding) {
      *object = static_cast<IBinding*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because refs_ no longer exists after the delete.
    LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  // Only sets a flag. Pump looks at it after each delivery and RunFile at its end, so a read
  // already under way is not interrupted.
  STDMETHODIMP Abort() override {
    aborted = true;
    return S_OK;
  }
  STDMETHODIMP Suspend() override { return E_NOTIMPL; }
  STDMETHODIMP Resume() override { return E_NOTIMPL; }
  STDMETHODIMP SetPriority(LONG) override { return S_OK; }
  STDMETHODIMP GetPriority(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetBindResult(CLSID*, DWORD*, LPOLESTR*, DWORD*) override { return E_NOTIMPL; }

  bool aborted = false;

 private:
  // The first reference belongs to Download, which gives it up in its destructor; a callback that
  // keeps the binding longer holds its own.
  LONG refs_ = 1;
};

struct InternetHandle {
  HINTERNET handle = nullptr;
  ~InternetHandle() {
    if (handle) InternetCloseHandle(handle);
  }
};

// Holds the state of a single download and is meant for one Run: total_ and the reader are not
// reset between runs.
class Download {
 public:
  Download(IUnknown* caller, const char* url, IBindStatusCallback* callback)
      : caller_(caller), url_(url), callback_(callback) {}
  ~Download();
  HRESULT Run();

 private:
  HRESULT RunFile(const char* path);
  HRESULT RunInternet(INTERNET_SCHEME scheme);
  HRESULT RunUrlmon();
  // The file that network data is written to while the callback reads it.
  bool OpenCache();
  void CloseCache(bool keep);
  // Reads the data to its end, handing each piece on; E_ABORT when the
  // callback aborted, a failure when the data ended early or a read failed.
  HRESULT Pump(const std::function<HRESULT(char*, DWORD, DWORD*)>& read, ULONG announced);
  void Deliver(DWORD flags);
  void Progress(ULONG status, ULONG done, ULONG total, const std::string& text = std::string());

  // Borrowed, like callback_. BlockingDownload holds a reference to the callback for as long as
  // this object lives.
  IUnknown* caller_;
  std::string url_;
  IBindStatusCallback* callback_;
  Binding* binding_ = nullptr;
  IHttpNegotiate* negotiate_ = nullptr;
  bool post_ = false;
  std::string body_;
  std::string cachePath_;
  bool cacheInBrowser_ = false;  // an entry of the browser cache, else a temporary file
  HANDLE cacheWrite_ = INVALID_HANDLE_VALUE;
  IStream* reader_ = nullptr;
  ULONG total_ = 0;
};

// Both handles on the cache file are closed before it is deleted. RunFile leaves cachePath_ empty,
// so a local file that was merely read is not deleted here.
Download::~Download() {
  if (reader_) reader_->Release();
  if (cacheWrite_ != INVALID_HANDLE_VALUE) CloseHandle(cacheWrite_);
  if (!cachePath_.empty() && !cacheInBrowser_) DeleteFileA(cachePath_.c_str());
  if (negotiate_) negotiate_->Release();
  if (binding_) binding_->Release();
}

void Download::Progress(ULONG status, ULONG done, ULONG total, const std::string& text) {
  std::wstring wide = Wide(text.c_str());
  callback_->OnProgress(done, total, status, text.empty() ? nullptr : wide.c_str());
}

// The size passed is the running total, not the size of the new piece: after two full chunks it is
// 65536. The callback reads on from where reader_ stands, and reader_ stays owned by this object.
void Download::Deliver(DWORD flags) {
  FORMATETC format = {0, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM medium = {};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = reader_;
  callback_->OnDataAvailable(flags, total_, &format, &medium);
}

bool Download::OpenCache() {
  char path[MAX_PATH] = {};
  // A GET's data goes where the browser keeps what it downloaded; a post's
  // answer belongs to that one request and is thrown away at the end.
  cacheInBrowser_ = !post_ && CreateUrlCacheEntryA(url_.c_str(), 0, nullptr, path, 0);
  // Reached for a post, and also when the browser cache gives no entry for a GET.
  if (!cacheInBrowser_) {
    char folder[MAX_PATH] = {};
    // With 0 as its number, GetTempFileNameA picks a unique name and creates the file;
    // CREATE_ALWAYS below then opens it again.
    if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "grl", 0, path)) return false;
  }
  cachePath_ = path;
  // Sharing is needed because reader_ opens the same file while this handle is still writing.
  cacheWrite_ = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (cacheWrite_ == INVALID_HANDLE_VALUE) return false;
  // A separate open gives the reader its own position, so reading does not move the place where
  // the next piece is written.
  return SUCCEEDED(SHCreateStreamOnFileEx(Wide(path).c_str(), STGM_READ | STGM_SHARE_DENY_NONE,
                                          FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &reader_));
}

// Run calls this after every route, even when no cache was opened. The write handle is closed
// first, so the entry is committed with its data complete. If the download failed or the commit
// does, the file is treated as a temporary one.
void Download::CloseCache(bool keep) {
  if (cacheWrite_ != INVALID_HANDLE_VALUE) CloseHandle(cacheWrite_);
  cacheWrite_ = INVALID_HANDLE_VALUE;
  if (!cacheInBrowser_) return;
  FILETIME never = {};
  if (!keep || !CommitUrlCacheEntryA(url_.c_str(), cachePath_.c_str(), never, never, NORMAL_CACHE_ENTRY, nullptr, 0,
                                     nullptr, nullptr))
    cacheInBrowser_ = false;  // deleted with the download
}

// Expects OpenCache to have succeeded. If reads give 32768 and then 7232 bytes, total_ goes to
// 32768 and 40000, the first piece flagged as first and the second as intermediate. Had 50000 been
// announced, the result would be INET_E_DOWNLOAD_FAILURE.
HRESULT Download::Pump(const std::function<HRESULT(char*, DWORD, DWORD*)>& read, ULONG announced) {
  std::vector<char> buffer(kChunk);
  DWORD flags = BSCF_FIRSTDATANOTIFICATION;
  for (;;) {
    DWORD got = 0;
    HRESULT hr = read(buffer.data(), kChunk, &got);
    if (FAILED(hr)) return hr;
    if (got == 0) break;
    DWORD written = 0;
    // The piece must be in the file before Deliver, since the callback reads it from there. A
    // partial write fails too, or total_ would promise more than the file holds.
    if (!WriteFile(cacheWrite_, buffer.data(), got, &written, nullptr) || written != got) return STG_E_WRITEFAULT;
    total_ += got;
    Deliver(flags);
    flags = BSCF_INTERMEDIATEDATANOTIFICATION;
    if (binding_->aborted) return E_ABORT;
  }
  // A connection that closes before the announced length is a broken
  // download, not a short document.
  if (announced != kUnknownLength && total_ < announced) return INET_E_DOWNLOAD_FAILURE;
  return S_OK;
}

// The reader opens the file itself, so there is no cache copy, and one delivery flagged both first
// and last covers everything. An empty file gets no delivery.
HRESULT Download::RunFile(const char* path) {
  HRESULT hr = SHCreateStreamOnFileA(path, STGM_READ | STGM_SHARE_DENY_NONE, &reader_);
  if (FAILED(hr)) return INET_E_RESOURCE_NOT_FOUND;
  STATSTG stat = {};
  reader_->Stat(&stat, STATFLAG_NONAME);
  total_ = static_cast<ULONG>(stat.cbSize.QuadPart);
  Progress(BINDSTATUS_BEGINDOWNLOADDATA, total_, total_);
  Progress(BINDSTATUS_CACHEFILENAMEAVAILABLE, total_, total_, path);
  if (total_ > 0) Deliver(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION);
  return binding_->aborted ? E_ABORT : S_OK;
}

HRESULT Download::RunInternet(INTERNET_SCHEME scheme) {
  // Destroyed in reverse order on every return: the request, then the connection, then the session
  // they hang from.
  InternetHandle net, connection, request;
  net.handle = InternetOpenA("Microsoft Internet Explorer", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!net.handle) return INET_E_CANNOT_CONNECT;
  // The host keeps its own copy of what it downloads: WinINet's is not asked for.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_CACHE_WRITE |
                      (scheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
  ULONG announced = kUnknownLength;
  if (scheme == INTERNET_SCHEME_HTTP || scheme == INTERNET_SCHEME_HTTPS) {
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {}, user[INTERNET_MAX_USER_NAME_LENGTH + 1] = {},
         password[INTERNET_MAX_PASSWORD_LENGTH + 1] = {};
    // The path is a part of the URL, so a buffer of the URL's size plus a little holds it.
    std::vector<char> path(url_.size() + 2);
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUserName = user;
    parts.dwUserNameLength = sizeof user;
    parts.lpszPassword = password;
    parts.dwPasswordLength = sizeof password;
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    if (!InternetCrackUrlA(url_.c_str(), 0, 0, &parts)) return INET_E_INVALID_URL;
    std::string object = path.data();
    // The query string comes with the path: ask for the extra part too.
    size_t query = url_.find('?');
    // Appended only if the split left the query out: "/a" from a URL ending in "/a?b=1" becomes
    // "/a?b=1", and a path that already has its "?" is left alone.
    if (query != std::string::npos && object.find('?') == std::string::npos) object += url_.substr(query);
    // A URL that stops at the host name asks for the root.
    if (object.empty()) object = "/";
    connection.handle = InternetConnectA(net.handle, host, parts.nPort, user[0] ? user : nullptr,
                                         password[0] ? password : nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection.handle) return INET_E_CANNOT_CONNECT;
    const char* accept[] = {"*/*", nullptr};
    request.handle = HttpOpenRequestA(connection.handle, post_ ? "POST" : "GET", object.c_str(), nullptr, nullptr,
                                      accept, flags, 0);
    if (!request.handle) return INET_E_CANNOT_CONNECT;
    std::string headers;
    if (negotiate_) {
      LPWSTR added = nullptr;
      std::wstring wideUrl = Wide(url_.c_str());
      // The callback may supply extra request headers. It allocates the text and this side frees
      // it, which is harmless when the pointer is still null.
      if (SUCCEEDED(negotiate_->BeginningTransaction(wideUrl.c_str(), L"", 0, &added)) && added) headers = Narrow(added);
      CoTaskMemFree(added);
    }
    if (!HttpSendRequestA(request.handle, headers.empty() ? nullptr : headers.c_str(),
                          static_cast<DWORD>(headers.size()), post_ ? body_.data() : nullptr,
                          post_ ? static_cast<DWORD>(body_.size()) : 0))
      return INET_E_CANNOT_CONNECT;
    DWORD status = 0, size = sizeof status;
    HttpQueryInfoA(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    if (negotiate_) {
      // The first call has no buffer and only reports the size needed, in bytes. 90 bytes give a
      // buffer of 46 wide characters, one to spare for the terminator.
      size = 0;
      HttpQueryInfoW(request.handle, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
      std::vector<wchar_t> raw(size / sizeof(wchar_t) + 1);
      size = static_cast<DWORD>(raw.size() * sizeof(wchar_t));
      if (HttpQueryInfoW(request.handle, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &size, nullptr)) {
        LPWSTR added = nullptr;
        negotiate_->OnResponse(status, raw.data(), nullptr, &added);
        CoTaskMemFree(added);
      }
    }
    // Tested after OnResponse, so the negotiator sees the status of a failed request as well, but
    // before OpenCache, so the body of an error page is not delivered.
    if (status >= 400) return status == 404 || status == 410 ? INET_E_OBJECT_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
    char type[256] = {};
    size = sizeof type - 1;
    if (HttpQueryInfoA(request.handle, HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr)) {
      std::string mime = type;
      // Drops parameters: "text/html; charset=utf-8" is reported as "text/html". Without a
      // separator the whole text stays.
      mime = mime.substr(0, mime.find_first_of("; \t"));
      if (!mime.empty()) Progress(BINDSTATUS_MIMETYPEAVAILABLE, 0, 0, mime);
    }
    DWORD length = 0;
    size = sizeof length;
    if (HttpQueryInfoA(request.handle, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
      announced = length;
  } else {
    // FTP has no headers to query here, so announced stays unknown and the length check in Pump
    // does not apply.
    request.handle = InternetOpenUrlA(net.handle, url_.c_str(), nullptr, 0, flags, 0);
    if (!request.handle) return INET_E_RESOURCE_NOT_FOUND;
  }
  // The cache must be open before the progress calls, which hand its path to the callback.
  if (!OpenCache()) return STG_E_WRITEFAULT;
  Progress(BINDSTATUS_BEGINDOWNLOADDATA, 0, announced);
  Progress(BINDSTATUS_CACHEFILENAMEAVAILABLE, 0, announced, cachePath_);
  return Pump(
      [&](char* buffer, DWORD size, DWORD* got) {
        return InternetReadFile(request.handle, buffer, size, got) ? S_OK : INET_E_DOWNLOAD_FAILURE;
      },
      announced);
}

// Serves the schemes WinINet is not used for. The finished urlmon stream is pumped through the
// same cache, so the callback sees the same sequence of calls as for a network download.
HRESULT Download::RunUrlmon() {
  IStream* stream = nullptr;
  // No callback of ours goes to urlmon: it cannot call one after this returns.
  HRESULT hr = URLOpenBlockingStreamA(caller_, url_.c_str(), &stream, 0, nullptr);
  // Success without a stream is turned into a failure, as there would be nothing to read.
  if (FAILED(hr) || !stream) return FAILED(hr) ? hr : INET_E_DOWNLOAD_FAILURE;
  if (OpenCache()) {
    Progress(BINDSTATUS_BEGINDOWNLOADDATA, 0, kUnknownLength);
    Progress(BINDSTATUS_CACHEFILENAMEAVAILABLE, 0, kUnknownLength, cachePath_);
    hr = Pump(
        [&](char* buffer, DWORD size, DWORD* got) {
          ULONG read = 0;
          // A stream may answer S_FALSE at its end. That is no failure, and the zero byte count
          // ends the loop in Pump.
          HRESULT result = stream->Read(buffer, size, &read);
          *got = read;
          return FAILED(result) ? result : S_OK;
        },
        kUnknownLength);
  } else {
    hr = STG_E_WRITEFAULT;
  }
  stream->Release();
  return hr;
}

HRESULT Download::Run() {
  binding_ = new Binding;
  callback_->OnStartBinding(0, binding_);
  DWORD bindFlags = 0;
  BINDINFO info = {};
  info.cbSize = sizeof info;
  // If the callback gives no bind information, the download goes on as a plain GET.
  if (SUCCEEDED(callback_->GetBindInfo(&bindFlags, &info))) {
    post_ = info.dwBindVerb == BINDVERB_POST;
    if (post_ && info.stgmedData.tymed == TYMED_HGLOBAL && info.stgmedData.hGlobal) {
      if (const char* data = static_cast<const char*>(GlobalLock(info.stgmedData.hGlobal))) {
        // The length comes from the bind information because a global block can be larger than
        // what was asked for. The copy lets ReleaseBindInfo free the original before the request
        // is sent.
        body_.assign(data, info.cbstgmedData);
        GlobalUnlock(info.stgmedData.hGlobal);
      }
    }
    ReleaseBindInfo(&info);
  }
  // Optional: without this interface negotiate_ is null and RunInternet skips both header
  // exchanges.
  callback_->QueryInterface(IID_IHttpNegotiate, reinterpret_cast<void**>(&negotiate_));

  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = 1;  // only the scheme's number is wanted
  INTERNET_SCHEME scheme = InternetCrackUrlA(url_.c_str(), 0, 0, &parts) ? parts.nScheme : INTERNET_SCHEME_UNKNOWN;
  HRESULT hr;
  char path[MAX_PATH] = {};
  DWORD pathSize = sizeof path;
  if (_strnicmp(url_.c_str(), "file:", 5) == 0) {
    hr = SUCCEEDED(PathCreateFromUrlA(url_.c_str(), path, &pathSize, 0)) ? RunFile(path) : INET_E_INVALID_URL;
  } else if (scheme == INTERNET_SCHEME_HTTP || scheme == INTERNET_SCHEME_HTTPS || scheme == INTERNET_SCHEME_FTP) {
    // Posting needs HTTP or HTTPS; FTP and the urlmon route refuse it without trying to connect.
    hr = post_ && scheme == INTERNET_SCHEME_FTP ? INET_E_INVALID_REQUEST : RunInternet(scheme);
  } else {
    hr = post_ ? INET_E_INVALID_REQUEST : RunUrlmon();
  }
  // Done before OnStopBinding, so a committed entry is already in the browser cache when the
  // callback hears of the end.
  CloseCache(SUCCEEDED(hr));
  callback_->OnStopBinding(hr, nullptr);
  return hr;
}

}  // namespace

HRESULT BlockingDownload(IUnknown* caller, const char* url, IBindStatusCallback* callback) {
  if (!url || !callback) return E_INVALIDARG;
  // This reference outlives the inner block, whose end destroys the Download and releases the
  // negotiate interface obtained from the callback.
  callback->AddRef();
  HRESULT hr;
  {
    Download download(caller, url, callback);
    hr = download.Run();
  }
  callback->Release();
  return hr;
}

}  // namespace grelt
