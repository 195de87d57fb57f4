#pragma once

#include "detect/DetectionPlatform.h"
#include "tests/detect/FakeQueryService.h"

namespace quellor::testing_support {

// A platform whose facts the test sets directly. The query service it hands
// out forwards to `Service`, so the test keeps access to it.
class FakeDetectionPlatform : public IDetectionPlatform {
 public:
  std::unique_ptr<IQueryService> ConnectQueryService() override {
    ++m_calls;
    if (!m_canConnect) return nullptr;
    return std::make_unique<Forwarder>(m_service);
  }
  std::optional<std::string> ReadFirstDriveSerial() override {
    ++m_calls;
    return m_driveSerial;
  }
  std::string ReadAdapterAddress() override {
    ++m_calls;
    ++m_adapterAddressReads;
    return m_adapterAddress;
  }
  std::optional<std::string> ReadDirectXVersion() override {
    ++m_calls;
    return m_directXVersion;
  }
  std::optional<std::string> ReadProcessorName() override {
    ++m_calls;
    return m_processorName;
  }
  std::optional<std::uint32_t> ReadProcessorClock() override {
    ++m_calls;
    return m_processorClock;
  }
  std::uint32_t ReadProcessorCount() override {
    ++m_calls;
    return m_processorCount;
  }
  // The same conversion as the service's.
  std::string SummaryText(std::string_view text) const override { return m_service.SummaryText(text); }

  bool m_canConnect = true;
  FakeQueryService m_service;
  std::optional<std::string> m_driveSerial;
  std::string m_adapterAddress;
  std::optional<std::string> m_directXVersion;
  std::optional<std::string> m_processorName;
  std::optional<std::uint32_t> m_processorClock;
  std::uint32_t m_processorCount = 1;
  int m_calls = 0;
  int m_adapterAddressReads = 0;

 private:
  class Forwarder : public IQueryService {
   public:
    explicit Forwarder(IQueryService& target) : m_target(target) {}
    HRESULT ExecQuery(std::string_view className, const std::vector<std::string>& properties,
                      std::unique_ptr<IQueryEnumerator>& enumerator) override {
      return m_target.ExecQuery(className, properties, enumerator);
    }
    std::string SummaryText(std::string_view text) const override { return m_target.SummaryText(text); }

   private:
    // Not owned: the platform holding the target must outlive this forwarder.
    IQueryService& m_target;
  };
};

}  // namespace quellor::testing_support
