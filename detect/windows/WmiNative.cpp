#include "detect/windows/WmiNative.h"

#include <windows.h>
#include "detect/windows/WmiVariantNative.h"
#include "native/CodePageNative.h"

#include <objbase.h>
#include <wbemidl.h>

#include <cstdio>
#include <utility>

namespace quellor {

namespace {

// Owns one reference to a COM object.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  explicit ComRef(Interface* object) : m_object(object) {}
  ComRef(ComRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      Reset();
      m_object = std::exchange(other.m_object, nullptr);
    }
    return *this;
  }
  ~ComRef() { Reset(); }

  void Reset() {
    if (m_object != nullptr) std::exchange(m_object, nullptr)->Release();
  }
  Interface* Get() const { return m_object; }
  Interface* operator->() const { return m_object; }
  // For the out-parameter of a call that hands over a new reference.
  Interface** Receive() {
    Reset();
    return &m_object;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

 private:
  Interface* m_object = nullptr;
};

// A BSTR made from a wide text, freed at the end of its scope.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(m_text); }
  BSTR Get() const { return m_text; }

 private:
  BSTR m_text;
};

std::string CodeText(HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
  return text;
}

class WmiInstance : public IWmiInstance {
 public:
  explicit WmiInstance(ComRef<IWbemClassObject> object) : m_object(std::move(object)) {}

  std::int32_t Get(std::string_view property, WmiValue& value) const override {
    const std::wstring name = WideFromAnsi(property);
    VARIANT raw;
    VariantInit(&raw);
    const HRESULT status = m_object->Get(name.c_str(), 0, &raw, nullptr, nullptr);
    if (FAILED(status)) return status;
    value = FromComVariant(raw);
    VariantClear(&raw);
    return S_OK;
  }

 private:
  ComRef<IWbemClassObject> m_object;
};

class WmiInstances : public IWmiInstances {
 public:
  explicit WmiInstances(ComRef<IEnumWbemClassObject> enumerator) : m_enumerator(std::move(enumerator)) {}

  std::unique_ptr<IWmiInstance> Next() override {
    // Only the count tells the end: a failing Next ends the instances the
    // same way as the last one did.
    ComRef<IWbemClassObject> object;
    ULONG returned = 0;
    m_enumerator->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.Receive(), &returned);
    if (returned == 0 || object.Get() == nullptr) return nullptr;
    return std::make_unique<WmiInstance>(std::move(object));
  }

 private:
  ComRef<IEnumWbemClassObject> m_enumerator;
};

class WmiConnection : public IWmiConnection {
 public:
  WmiConnection(ComRef<IWbemLocator> locator, ComRef<IWbemServices> services)
      : m_locator(std::move(locator)), m_services(std::move(services)) {}

  ~WmiConnection() override {
    m_services.Reset();
    m_locator.Reset();
    CoUninitialize();
  }

  std::int32_t ExecQuery(std::string_view query, std::unique_ptr<IWmiInstances>& enumerator) override {
    const Bstr language(L"WQL");
    const Bstr text(WideFromAnsi(query));
    ComRef<IEnumWbemClassObject> instances;
    const HRESULT status =
        m_services->ExecQuery(language.Get(), text.Get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                              nullptr, instances.Receive());
    if (FAILED(status)) return status;
    enumerator = std::make_unique<WmiInstances>(std::move(instances));
    return S_OK;
  }

 private:
  ComRef<IWbemLocator> m_locator;
  ComRef<IWbemServices> m_services;
};

}  // namespace

std::unique_ptr<IWmiConnection> ConnectWmiNative(const wchar_t* nameSpace, std::string* failure) {
  const auto fail = [failure](const char* call, HRESULT code) -> std::unique_ptr<IWmiConnection> {
    if (failure) *failure = std::string(call) + " failed (" + CodeText(code) + ")";
    return nullptr;
  };

  HRESULT status = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(status)) return fail("CoInitializeEx", status);

  status = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                                nullptr, EOAC_NONE, nullptr);
  // The process's security can be set once; when an earlier run (or the
  // program hosting this one) has set it, it is in force and the run goes on.
  if (FAILED(status) && status != RPC_E_TOO_LATE) {
    CoUninitialize();
    return fail("CoInitializeSecurity", status);
  }

  ComRef<IWbemLocator> locator;
  status = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.ReceiveVoid());
  if (FAILED(status)) {
    CoUninitialize();
    return fail("CoCreateInstance(WbemLocator)", status);
  }

  ComRef<IWbemServices> services;
  {
    const Bstr name(nameSpace);
    status = locator->ConnectServer(name.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Receive());
  }
  if (FAILED(status)) {
    locator.Reset();
    CoUninitialize();
    return fail("IWbemLocator::ConnectServer", status);
  }

  status = CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  if (FAILED(status)) {
    services.Reset();
    locator.Reset();
    CoUninitialize();
    return fail("CoSetProxyBlanket", status);
  }
  return std::make_unique<WmiConnection>(std::move(locator), std::move(services));
}

}  // namespace quellor
