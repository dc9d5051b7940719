// nptest.dll: a Netscape-API plug-in that stands in for the 3D viewer in
// the host's tests. It appends a line for every call it gets to the file
// named by NPTEST_LOG, counts the atoms of the XYZ data it is fed, and
// misbehaves on request, chosen by the parameters of its tag:
//   crash=new          faults inside NPP_New
//   writeready=0       never ready for data
//   notready=N         not ready for the first N questions
//   write=-1           refuses the first block
//   asfile=yes         asks for the stream as a file
//   geturl=URL, target=T   NPN_GetURL once it has its window (no target
//                      parameter: no target)
//   status=TEXT        NPN_Status once it has its window
//   posturl=URL, postdata=TEXT   NPN_PostURL (length 0 without postdata);
//                      postheaders=LINE puts a header block before the
//                      data, postnotify=yes posts with NPN_PostURLNotify
//   geturlnotify=URL   NPN_GetURLNotify once it has its window
//   showtext=yes       logs the text of every stream it is fed ("|" for
//                      each line end)
//   newstream=T        NPN_NewStream into target T, and when it opens, a
//                      line of HTML written into it and the stream closed
//   requestread=OFFSET:LENGTH   NPN_RequestRead from the first block
//   memalloc=yes       NPN_MemAlloc of a size that would overflow, and a small one
//   javaenv=yes        calls a few entries of the Java environment it gets
//   destroyown=yes     NPN_DestroyStream on the download stream it is fed
// and, from the environment, NPTEST_MODE=crash-init faults in NP_Initialize.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "npapi.h"

namespace {

NPNetscapeFuncs g_host;
void* g_initializeStack;  // the stack NP_Initialize ran on (its base)

// The thread's block is read through a segment register, an access that
// GCC takes for one outside an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
__attribute__((noinline)) void* StackBase() { return reinterpret_cast<NT_TIB*>(NtCurrentTeb())->StackBase; }
#pragma GCC diagnostic pop

void Log(const char* format, ...) {
  const char* path = getenv("NPTEST_LOG");
  if (!path || !*path) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (FILE* f = fopen(path, "a")) {
    fprintf(f, "%s\n", line);
    fclose(f);
  }
}

struct Instance {
  std::string param[16][2];
  int params = 0;
  bool hasWindow = false;
  int notReady = 0;
  bool firstWrite = true;
  bool inRequestRead = false;
  // XYZ parsing: lines after the count and the comment line are atoms.
  std::string line;
  int lineNumber = 0;
  int atoms = 0;
  uint32_t nextOffset = 0;

  const char* Get(const char* name) const {
    for (int i = 0; i < params; ++i)
      if (_stricmp(param[i][0].c_str(), name) == 0) return param[i][1].c_str();
    return nullptr;
  }
  void TakeLine() {
    ++lineNumber;
    if (lineNumber > 2) {
      char element[16];
      double x, y, z;
      if (sscanf(line.c_str(), "%15s %lf %lf %lf", element, &x, &y, &z) == 4) ++atoms;
    }
    line.clear();
  }
  void Feed(const char* data, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
      if (data[i] == '\n') TakeLine();
      else if (data[i] != '\r') line += data[i];
    }
  }
};

Instance* Of(NPP instance) { return static_cast<Instance*>(instance->pdata); }

NPError New(NPMIMEType type, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[], NPSavedData*) {
  Log("NPP_New type=%s mode=%d argc=%d", type ? type : "(null)", mode, argc);
  if (g_initializeStack)
    Log("stack of NP_Initialize: %s", g_initializeStack == StackBase() ? "this one" : "its own");
  auto* self = new Instance;
  for (int i = 0; i < argc; ++i) {
    if (self->params < 16 && std::strncmp(argn[i], "dummy", 5) != 0) {
      self->param[self->params][0] = argn[i];
      self->param[self->params][1] = argv[i] ? argv[i] : "";
      ++self->params;
    }
  }
  instance->pdata = self;
  if (const char* crash = self->Get("crash"); crash && std::strcmp(crash, "new") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (const char* n = self->Get("notready")) self->notReady = atoi(n);
  return NPERR_NO_ERROR;
}

NPError Destroy(NPP instance, NPSavedData**) {
  Log("NPP_Destroy");
  delete Of(instance);
  instance->pdata = nullptr;
  return NPERR_NO_ERROR;
}

NPError SetWindow(NPP instance, NPWindow* window) {
  Log("NPP_SetWindow window=%s width=%u height=%u", window && window->window ? "hwnd" : "0",
      window ? window->width : 0, window ? window->height : 0);
  Instance* self = Of(instance);
  if (!self || !window || !window->window || self->hasWindow) return NPERR_NO_ERROR;
  self->hasWindow = true;
  if (const char* url = self->Get("geturl"))
    Log("NPN_GetURL result=%d", g_host.geturl(instance, url, self->Get("target")));
  if (const char* status = self->Get("status")) {
    g_host.status(instance, status);
    Log("NPN_Status");
  }
  if (const char* url = self->Get("posturl")) {
    // The data, or with "postfile" the name of the file to post.
    const char* file = self->Get("postfile");
    std::string data = file ? file : self->Get("postdata") ? self->Get("postdata") : "";
    if (const char* headers = self->Get("postheaders")) data = std::string(headers) + "\r\n\r\n" + data;
    uint32_t length = file || self->Get("postdata") || self->Get("postheaders") ? static_cast<uint32_t>(data.size()) : 0;
    const char* target = self->Get("posttarget");
    if (self->Get("postnotify"))
      Log("NPN_PostURLNotify result=%d", g_host.posturlnotify(instance, url, target, length, data.c_str(), file != nullptr,
                                                              reinterpret_cast<void*>(0x5a)));
    else
      Log("NPN_PostURL result=%d", g_host.posturl(instance, url, target, length, data.c_str(), file != nullptr));
  }
  if (const char* url = self->Get("geturlnotify"))
    Log("NPN_GetURLNotify result=%d", g_host.geturlnotify(instance, url, nullptr, reinterpret_cast<void*>(0x5a)));
  if (self->Get("memalloc")) {
    void* huge = g_host.memalloc(0xFFFFFFF0u);
    char* small = static_cast<char*>(g_host.memalloc(100));
    bool zeroed = small && small[0] == 0 && small[99] == 0;
    Log("NPN_MemAlloc huge=%s small=%s", huge ? "block" : "null", zeroed ? "zeroed" : "bad");
    g_host.memfree(small);
  }
  if (self->Get("javaenv")) {
    // GetVersion (entry 4) and CallStaticDoubleMethodA (entry 140).
    void* env = g_host.getJavaEnv ? g_host.getJavaEnv() : nullptr;
    void** table = env ? *static_cast<void***>(env) : nullptr;
    if (table) {
      using Version = int32_t(WINAPI*)(void*);
      using DoubleCall = double(WINAPI*)(void*, void*, void*, const void*);
      int32_t version = reinterpret_cast<Version>(table[4])(env);
      double value = reinterpret_cast<DoubleCall>(table[140])(env, nullptr, nullptr, nullptr);
      Log("NPN_GetJavaEnv reserved=%s version=%d double=%g", !table[0] && !table[1] && !table[2] ? "null" : "set",
          version, value);
    } else {
      Log("NPN_GetJavaEnv null");
    }
  }
  if (const char* target = self->Get("newstream")) {
    NPStream* stream = nullptr;
    auto newStream = reinterpret_cast<NPN_NewStreamProcPtr>(g_host.newstream);
    NPError result = newStream(instance, const_cast<char*>("text/html"), target, &stream);
    Log("NPN_NewStream result=%d", result);
    if (result == NPERR_NO_ERROR && stream) {
      char text[] = "<p>Si 5.431</p>";
      Log("NPN_Write result=%d", g_host.write(instance, stream, static_cast<int32_t>(std::strlen(text)), text));
      Log("NPN_DestroyStream result=%d", g_host.destroystream(instance, stream, NPRES_DONE));
    }
  }
  return NPERR_NO_ERROR;
}

NPError NewStream(NPP instance, NPMIMEType type, NPStream* stream, NPBool, uint16_t* stype) {
  Log("NPP_NewStream type=%s url=%s end=%u", type ? type : "(null)", stream->url ? stream->url : "(null)",
      stream->end);
  if (const char* asFile = Of(instance)->Get("asfile"); asFile && std::strcmp(asFile, "yes") == 0)
    *stype = NP_ASFILE;
  if (Of(instance)->Get("showtext")) stream->pdata = new std::string;
  return NPERR_NO_ERROR;
}

NPError DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  Log("NPP_DestroyStream reason=%d", reason);
  Instance* self = Of(instance);
  if (auto* text = static_cast<std::string*>(stream->pdata)) {
    std::string shown;
    for (char c : *text)
      if (c == '\n') shown += '|';
      else if (c != '\r') shown += c;
    Log("stream text=%.900s", shown.c_str());
    delete text;
    stream->pdata = nullptr;
  }
  if (reason == NPRES_DONE) {
    if (!self->line.empty()) self->TakeLine();
    Log("atoms %d", self->atoms);
  }
  return NPERR_NO_ERROR;
}

void StreamAsFile(NPP, NPStream*, const char* fname) {
  DWORD attributes = fname ? GetFileAttributesA(fname) : INVALID_FILE_ATTRIBUTES;
  Log("NPP_StreamAsFile exists=%d", attributes != INVALID_FILE_ATTRIBUTES);
}

int32_t WriteReady(NPP instance, NPStream*) {
  Instance* self = Of(instance);
  const char* never = self->Get("writeready");
  int32_t ready = never && std::strcmp(never, "0") == 0 ? 0 : 65536;
  if (self->notReady > 0) {
    --self->notReady;
    ready = 0;
  }
  Log("NPP_WriteReady ready=%d", ready);
  return ready;
}

int32_t Write(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer) {
  Instance* self = Of(instance);
  Log("NPP_Write offset=%d len=%d%s", offset, len, self->inRequestRead ? " range" : "");
  if (self->inRequestRead) return len;
  if (auto* text = static_cast<std::string*>(stream->pdata)) text->append(static_cast<const char*>(buffer), len);
  if (const char* w = self->Get("write"); w && std::strcmp(w, "-1") == 0) return -1;
  if (static_cast<uint32_t>(offset) == self->nextOffset) {
    self->Feed(static_cast<const char*>(buffer), len);
    self->nextOffset += static_cast<uint32_t>(len);
  }
  if (self->firstWrite) {
    self->firstWrite = false;
    if (self->Get("destroyown"))
      Log("NPN_DestroyStream result=%d", g_host.destroystream(instance, stream, NPRES_USER_BREAK));
    if (const char* range = self->Get("requestread")) {
      NPByteRange request = {};
      request.offset = atoi(range);
      const char* colon = std::strchr(range, ':');
      request.length = colon ? static_cast<uint32_t>(strtoul(colon + 1, nullptr, 10)) : 0;
      self->inRequestRead = true;
      NPError result = g_host.requestread(stream, &request);
      self->inRequestRead = false;
      Log("NPN_RequestRead result=%d", result);
    }
  }
  return len;
}

void URLNotify(NPP, const char* url, NPReason reason, void* data) {
  Log("NPP_URLNotify url=%s reason=%d data=%x", url, reason, static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
}

// What a printer would get: the mode, the device context and, embedded, the
// rectangle given to draw in.
void Print(NPP, NPPrint* print) {
  if (print->mode == NP_FULL) {
    print->print.fullPrint.pluginPrinted = true;
    Log("NPP_Print mode=2 printOne=%d dc=%s", print->print.fullPrint.printOne,
        print->print.fullPrint.platformPrint ? "set" : "null");
  } else {
    const NPWindow& w = print->print.embedPrint.window;
    Log("NPP_Print mode=1 dc=%s window=%s x=%d y=%d width=%u height=%u",
        print->print.embedPrint.platformPrint ? "set" : "null", w.window ? "dc" : "null", w.x, w.y, w.width,
        w.height);
  }
}

}  // namespace

// Built without its table export (npnoentry.dll), the library is a plug-in
// that the host must refuse to start.
#ifndef NPTEST_WITHOUT_ENTRY_POINTS
extern "C" NPError WINAPI NP_GetEntryPoints(NPPluginFuncs* funcs) {
  Log("NP_GetEntryPoints size=%u", funcs ? funcs->size : 0);
  if (!funcs || funcs->size < sizeof(NPPluginFuncs)) return NPERR_INVALID_FUNCTABLE_ERROR;
  funcs->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
  funcs->newp = New;
  funcs->destroy = Destroy;
  funcs->setwindow = SetWindow;
  funcs->newstream = NewStream;
  funcs->destroystream = DestroyStream;
  funcs->asfile = StreamAsFile;
  funcs->writeready = WriteReady;
  funcs->write = Write;
  funcs->print = Print;
  funcs->event = nullptr;
  funcs->urlnotify = URLNotify;
  funcs->javaClass = nullptr;
  return NPERR_NO_ERROR;
}
#endif

extern "C" NPError WINAPI NP_Initialize(NPNetscapeFuncs* host) {
  Log("NP_Initialize size=%u version=%u", host ? host->size : 0, host ? host->version : 0);
  g_initializeStack = StackBase();
  const char* mode = getenv("NPTEST_MODE");
  if (mode && std::strcmp(mode, "crash-init") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 2;
  }
  if (!host || host->size < sizeof(NPNetscapeFuncs)) return NPERR_INVALID_FUNCTABLE_ERROR;
  g_host = *host;
  return NPERR_NO_ERROR;
}

extern "C" NPError WINAPI NP_Shutdown() {
  Log("NP_Shutdown");
  return NPERR_NO_ERROR;
}
