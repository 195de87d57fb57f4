#pragma once

#include "detect/QueryService.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quellor::testing_support {

// One instance: each property either has a value or fails to read (nullopt).
using FakeInstance = std::map<std::string, std::optional<Variant>>;

// One query as the service received it.
struct FakeQuery {
  std::string className;
  std::vector<std::string> properties;
  bool operator==(const FakeQuery&) const = default;
};

// A query service whose answers the test lays down per class. It records
// every query it receives.
class FakeQueryService : public IQueryService {
 public:
  void SetInstances(const std::string& className, std::vector<FakeInstance> instances) {
    m_classes[className] = std::move(instances);
  }
  // Makes the next queries of the class fail with code, starting after
  // `succeedFirst` successful ones.
  void FailClass(const std::string& className, HRESULT code, int succeedFirst = 0) {
    m_failures[className] = {code, succeedFirst};
  }

  HRESULT ExecQuery(std::string_view queried, const std::vector<std::string>& properties,
                    std::unique_ptr<IQueryEnumerator>& enumerator) override {
    const std::string className(queried);
    Queries.push_back({className, properties});
    if (auto failure = m_failures.find(className); failure != m_failures.end()) {
      if (failure->second.second-- <= 0) return failure->second.first;
    }
    enumerator = std::make_unique<Enumerator>(m_classes[className]);
    return S_OK;
  }

  // The summary's UTF-8 from the service's text; empty: the text is UTF-8.
  std::string SummaryText(std::string_view text) const override {
    return SummaryConversion ? SummaryConversion(text) : std::string(text);
  }

  std::vector<FakeQuery> Queries;
  std::function<std::string(std::string_view)> SummaryConversion;

 private:
  class Object : public IQueryObject {
   public:
    explicit Object(const FakeInstance& instance) : m_instance(instance) {}
    HRESULT Get(std::string_view property, Variant& value) const override {
      auto found = m_instance.find(std::string(property));
      if (found == m_instance.end() || !found->second) return WBEM_E_NOT_FOUND;
      value = *found->second;
      return S_OK;
    }

   private:
    FakeInstance m_instance;
  };

  class Enumerator : public IQueryEnumerator {
   public:
    explicit Enumerator(std::vector<FakeInstance> instances) : m_instances(std::move(instances)) {}
    std::unique_ptr<IQueryObject> Next() override {
      if (m_next >= m_instances.size()) return nullptr;
      return std::make_unique<Object>(m_instances[m_next++]);
    }

   private:
    std::vector<FakeInstance> m_instances;
    size_t m_next = 0;
  };

  std::map<std::string, std::vector<FakeInstance>> m_classes;
  std::map<std::string, std::pair<HRESULT, int>> m_failures;
};

}  // namespace quellor::testing_support
