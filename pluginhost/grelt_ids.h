// Identity of the control: class, interfaces, type library, names.
#ifndef GRELT_IDS_H
#define GRELT_IDS_H

#include <windows.h>
#include <ole2.h>

// {221ACFCF-26FF-4D53-AFC7-94ABB30D2EB8}
extern const CLSID CLSID_PluginControl;
// {88796C31-8521-4EC4-83F6-F2278E8C1C97}
extern const IID IID_IActiveXPlugin;
// {7DD26522-C387-46F4-87AF-B6FC49EC0A86}
extern const IID DIID_DActiveXPluginEvents;
extern const GUID LIBID_PluginGreltShim;

#define GRELT_CLSID_TEXT "{221ACFCF-26FF-4D53-AFC7-94ABB30D2EB8}"
#define GRELT_LIBID_TEXT "{5C1D6E9A-3B47-4F0E-9A2D-7E4B1C8F2A61}"
#define GRELT_PROGID "Qarbex.GreltShimLibrary.1"
#define GRELT_PROGID_INDEPENDENT "Qarbex.GreltShimLibrary"
#define GRELT_MIME_TYPE "chemical/x-qrb-qrbfile"

// The control's dual interface, as the type library describes it.
struct IActiveXPlugin : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Load(BSTR url, long resetRegistry) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddParam(BSTR name, BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Show(long* activated) = 0;
  virtual HRESULT STDMETHODCALLTYPE Hide() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clear(long* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_dispatch(IDispatch** object) = 0;
};

#endif
