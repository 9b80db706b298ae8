#include "runtime/win32/win32_accessibility.h"

#include <ole2.h>
#include <oleacc.h>

#include <string>

namespace rt::win32::accessibility {

namespace {

// The three functions this needs, from the system's DLLs, looked up once on first use.
struct Library {
    decltype(&CreateStdAccessibleObject) createStdObject = nullptr;
    decltype(&LresultFromObject) resultFromObject = nullptr;
    decltype(&SysAllocStringLen) allocString = nullptr;
};

template <class Function> Function lookUp(HMODULE module, const char* name) {
    return module != nullptr ? reinterpret_cast<Function>(
                                   reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                             : nullptr;
}

// From the system directory only, never from beside the executable. The flag needs a Windows 7
// with its loader update or later; without it the DLL is looked for the old way.
HMODULE loadSystemLibrary(const wchar_t* name) {
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
        module = LoadLibraryW(name);
    }
    return module;
}

// Loaded on the first request and never freed: clients may hold objects made here, and so their
// code, for as long as they like. The thread that asks first (the one the windows belong to) is
// made a single-threaded COM apartment, as a server of accessibility objects must be: the calls
// of clients in other processes reach the objects as messages its loop dispatches. It stays one
// for the life of the process, for the same reason.
const Library& library() {
    static const Library loaded = [] {
        Library l;
        const HMODULE oleacc = loadSystemLibrary(L"oleacc.dll");
        const HMODULE oleaut = loadSystemLibrary(L"oleaut32.dll");
        // Already loaded with oleacc, which needs it.
        const HMODULE ole = loadSystemLibrary(L"ole32.dll");
        l.createStdObject =
            lookUp<decltype(&CreateStdAccessibleObject)>(oleacc, "CreateStdAccessibleObject");
        l.resultFromObject = lookUp<decltype(&LresultFromObject)>(oleacc, "LresultFromObject");
        l.allocString = lookUp<decltype(&SysAllocStringLen)>(oleaut, "SysAllocStringLen");
        const auto initialise = lookUp<decltype(&CoInitializeEx)>(ole, "CoInitializeEx");
        if (l.createStdObject == nullptr || l.resultFromObject == nullptr ||
            l.allocString == nullptr || initialise == nullptr) {
            return Library{};
        }
        // A thread that is in the multi-threaded apartment already says RPC_E_CHANGED_MODE and
        // serves from there.
        initialise(nullptr, COINIT_APARTMENTTHREADED);
        return l;
    }();
    return loaded;
}

bool isSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's object for the control, with our name. Everything but the name is the system's:
// its answers follow the control as it changes (the text, the read-only and focus states), and
// any interface other than IAccessible and IDispatch (IOleWindow, IEnumVARIANT) is the system
// object's own.
// COM interfaces have no virtual destructor: the object deletes itself in Release, as its own
// final type.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class NamedObject final : public IAccessible {
  public:
    NamedObject(IAccessible* system, std::wstring name,
                decltype(&SysAllocStringLen) allocString) noexcept
        : system_(system), name_(std::move(name)), allocString_(allocString) {}
    NamedObject(const NamedObject&) = delete;
    NamedObject& operator=(const NamedObject&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return system_->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch: the name asked for by its dispatch identifier gets our name too.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return system_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return system_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override {
        if (id == DISPID_ACC_NAME && (flags & DISPATCH_PROPERTYGET) != 0 && parameters != nullptr) {
            if (parameters->cArgs > 1) {
                return DISP_E_BADPARAMCOUNT;
            }
            if (result == nullptr) {
                return E_POINTER;
            }
            VARIANT child{};
            child.vt = VT_I4;
            child.lVal = CHILDID_SELF;
            if (parameters->cArgs == 1) {
                child = parameters->rgvarg[0];
            }
            BSTR name = nullptr;
            const HRESULT got = get_accName(child, &name);
            if (SUCCEEDED(got)) {
                result->vt = VT_BSTR;
                result->bstrVal = name;
            }
            return got;
        }
        return system_->Invoke(id, iid, locale, flags, parameters, result, exception, badArgument);
    }

    // IAccessible: the name is ours, the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!isSelf(child)) {
            return system_->get_accName(child, name);
        }
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = allocString_(name_.data(), static_cast<UINT>(name_.size()));
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return system_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return system_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return system_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return system_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return system_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return system_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
        return system_->accSelect(how, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT from, VARIANT* to) override {
        return system_->accNavigate(direction, from, to);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return system_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return system_->accDoDefaultAction(child);
    }
    // The name is the program's, not the user's to change.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return isSelf(child) ? E_NOTIMPL : system_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

  private:
    ~NamedObject() { system_->Release(); }

    LONG references_ = 1;
    IAccessible* system_;
    std::wstring name_;
    decltype(&SysAllocStringLen) allocString_;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace

LRESULT namedClientObject(HWND control, WPARAM wParam, LPARAM lParam, std::wstring_view name) {
    // The object identifier is a DWORD: on 64 bits lParam may carry it sign-extended or not.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT) || name.empty()) {
        return 0;
    }
    const Library& oleacc = library();
    if (oleacc.createStdObject == nullptr) {
        return 0;
    }
    std::wstring copy(name);
    IAccessible* system = nullptr;
    if (FAILED(oleacc.createStdObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                      reinterpret_cast<void**>(&system))) ||
        system == nullptr) {
        return 0;
    }
    NamedObject* named = nullptr;
    try {
        named = new NamedObject(system, std::move(copy), oleacc.allocString);
    } catch (...) {
        system->Release();
        throw;
    }
    // The wrapper owns the system's object now; the client takes references of its own.
    const LRESULT result = oleacc.resultFromObject(__uuidof(IAccessible), wParam, named);
    named->Release();
    return result > 0 ? result : 0;
}

} // namespace rt::win32::accessibility
