// The client side of what a screen reader reads: a control's accessibility object, got from its
// window handle across the process boundary, and its name, value, role and state turned back into
// GBK or numbers. COM must be started on the thread that uses it.
#pragma once

#include "driver_checks.h"
#include "driver_screen.h"
#include "runtime/win32/win32_api.h"

#include <ole2.h>
#include <oleacc.h>

#include <string>

namespace driver {

// A COM reference, released when it goes.
template <class T> class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    T** put() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

inline std::string gbkOfBstr(BSTR text) {
    std::string gbk = text != nullptr ? gbkOf({text, SysStringLen(text)}) : std::string();
    SysFreeString(text);
    return gbk;
}

// The accessibility object of a control's client area, as a screen reader gets it from the
// control's window handle: across the process boundary, through WM_GETOBJECT, or the system's
// own object where the control does not answer that.
struct AccessibleControl {
    explicit AccessibleControl(HWND hwnd) {
        const HRESULT got = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                       __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(object.put()));
        if (FAILED(got) || !object) {
            giveUp("no accessibility object for the control (" + hex(static_cast<ULONG>(got)) +
                   ")");
        }
    }
    static VARIANT self() {
        VARIANT child{};
        child.vt = VT_I4;
        child.lVal = CHILDID_SELF;
        return child;
    }
    // The texts turned back into GBK; "" where the call answered none.
    std::string name() const {
        BSTR text = nullptr;
        return SUCCEEDED(object->get_accName(self(), &text)) ? gbkOfBstr(text) : "";
    }
    std::string value() const {
        BSTR text = nullptr;
        return SUCCEEDED(object->get_accValue(self(), &text)) ? gbkOfBstr(text) : "";
    }
    // The name as a late-bound client asks for it, through IDispatch.
    std::string dispatchedName() const {
        DISPPARAMS none{};
        VARIANT result{};
        if (FAILED(object->Invoke(DISPID_ACC_NAME, IID_NULL, LOCALE_USER_DEFAULT,
                                  DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)) ||
            result.vt != VT_BSTR) {
            VariantClear(&result);
            return "";
        }
        return gbkOfBstr(result.bstrVal);
    }
    long role() const { return number(&IAccessible::get_accRole); }
    long state() const { return number(&IAccessible::get_accState); }

    Com<IAccessible> object;

  private:
    long number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
        VARIANT answer{};
        const HRESULT got = (object.operator->()->*get)(self(), &answer);
        const long n = SUCCEEDED(got) && answer.vt == VT_I4 ? answer.lVal : -1;
        VariantClear(&answer);
        return n;
    }
};

} // namespace driver
