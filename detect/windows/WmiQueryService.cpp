#include "detect/windows/WmiQueryService.h"

#include <utility>

namespace quellor {

namespace {

class WmiObject : public IQueryObject {
 public:
  explicit WmiObject(std::unique_ptr<IWmiInstance> instance) : m_instance(std::move(instance)) {}

  HRESULT Get(std::string_view property, Variant& value) const override {
    WmiValue raw;
    const HRESULT status = m_instance->Get(property, raw);
    if (status < 0) return status;
    value = VariantFromWmi(raw);
    return S_OK;
  }

 private:
  std::unique_ptr<IWmiInstance> m_instance;
};

class WmiEnumerator : public IQueryEnumerator {
 public:
  explicit WmiEnumerator(std::unique_ptr<IWmiInstances> instances) : m_instances(std::move(instances)) {}

  std::unique_ptr<IQueryObject> Next() override {
    std::unique_ptr<IWmiInstance> instance = m_instances->Next();
    if (!instance) return nullptr;
    return std::make_unique<WmiObject>(std::move(instance));
  }

 private:
  std::unique_ptr<IWmiInstances> m_instances;
};

class WmiQueryService : public IQueryService {
 public:
  WmiQueryService(std::unique_ptr<IWmiConnection> connection, unsigned codePage)
      : m_connection(std::move(connection)), m_codePage(codePage) {}

  HRESULT ExecQuery(std::string_view className, const std::vector<std::string>& properties,
                    std::unique_ptr<IQueryEnumerator>& enumerator) override {
    std::unique_ptr<IWmiInstances> instances;
    const HRESULT status = m_connection->ExecQuery(BuildWmiQueryText(className, properties), instances);
    if (status < 0) return status;
    enumerator = std::make_unique<WmiEnumerator>(std::move(instances));
    return S_OK;
  }

  std::string SummaryText(std::string_view text) const override { return Utf8FromCodePage(text, m_codePage); }

 private:
  std::unique_ptr<IWmiConnection> m_connection;
  unsigned m_codePage;
};

}  // namespace

std::string BuildWmiQueryText(std::string_view className, const std::vector<std::string>& properties) {
  std::string query = "SELECT ";
  for (size_t i = 0; i < properties.size(); ++i) {
    if (i != 0) query += ", ";
    query += properties[i];
  }
  query += " FROM ";
  query += className;
  return query;
}

Variant VariantFromWmi(const WmiValue& value) {
  switch (value.kind) {
    case WmiValue::Kind::Null: return Variant::Null();
    case WmiValue::Kind::Integer: return Variant::Integer(static_cast<VarType>(value.type), value.integer);
    case WmiValue::Kind::Real: return Variant::Real(static_cast<VarType>(value.type), value.real);
    case WmiValue::Kind::Text: return Variant::Text(value.text);
    case WmiValue::Kind::Other: break;
  }
  return Variant::OfType(value.type);
}

std::unique_ptr<IQueryService> ConnectWmi(const wchar_t* nameSpace, std::vector<std::string>* notes,
                                          unsigned codePage) {
  std::string failure;
  std::unique_ptr<IWmiConnection> connection = ConnectWmiNative(nameSpace, &failure);
  if (!connection) {
    if (notes) notes->push_back("detection: " + failure);
    return nullptr;
  }
  return std::make_unique<WmiQueryService>(std::move(connection), codePage);
}

}  // namespace quellor
