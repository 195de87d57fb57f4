#pragma once

#include "detect/DetectionPlatform.h"
#include "tests/detect/FakeQueryService.h"

namespace quellor::testing_support {

// A platform whose facts the test sets directly. The query service it hands
// out forwards to `Service`, so the test keeps access to it.
class FakeDetectionPlatform : public IDetectionPlatform {
 public:
  std::unique_ptr<IQueryService> ConnectQueryService() override {
    ++Calls;
    if (!CanConnect) return nullptr;
    return std::make_unique<Forwarder>(Service);
  }
  std::optional<std::string> ReadFirstDriveSerial() override {
    ++Calls;
    return DriveSerial;
  }
  std::string ReadAdapterAddress() override {
    ++Calls;
    ++AdapterAddressReads;
    return AdapterAddress;
  }
  std::optional<std::string> ReadDirectXVersion() override {
    ++Calls;
    return DirectXVersion;
  }
  std::optional<std::string> ReadProcessorName() override {
    ++Calls;
    return ProcessorName;
  }
  std::optional<std::uint32_t> ReadProcessorClock() override {
    ++Calls;
    return ProcessorClock;
  }
  std::uint32_t ReadProcessorCount() override {
    ++Calls;
    return ProcessorCount;
  }
  // The same conversion as the service's.
  std::string SummaryText(std::string_view text) const override { return Service.SummaryText(text); }

  bool CanConnect = true;
  FakeQueryService Service;
  std::optional<std::string> DriveSerial;
  std::string AdapterAddress;
  std::optional<std::string> DirectXVersion;
  std::optional<std::string> ProcessorName;
  std::optional<std::uint32_t> ProcessorClock;
  std::uint32_t ProcessorCount = 1;
  int Calls = 0;
  int AdapterAddressReads = 0;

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
    IQueryService& m_target;
  };
};

}  // namespace quellor::testing_support
