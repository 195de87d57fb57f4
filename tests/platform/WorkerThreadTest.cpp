// Work on a thread of its own ends as a message posted to a window, which
// the window thread dispatches: loops wait for it instead of running dry,
// and a window gone by then never hears of it.
#include "TestDialogs.h"

#include "platform/WindowSystem.h"
#include "platform/WorkerThread.h"

#include <future>
#include <stdexcept>
#include <thread>

namespace quellor::test {
namespace {

constexpr UINT kWorkDone = WM_USER + 7;

// Records on which thread each kWorkDone came.
class CWorkerDialog : public CTestDialog {
 public:
  std::vector<std::thread::id> m_doneOn;
  std::function<void()> m_onDone;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kWorkDone) return CTestDialog::WindowProc(message, wParam, lParam);
    m_doneOn.push_back(std::this_thread::get_id());
    if (m_onDone) m_onDone();
    return 0;
  }
};

using WorkerThreadTest = HeadlessTest;

TEST_F(WorkerThreadTest, TheWorkRunsElsewhereAndItsEndIsDispatchedHere) {
  CWorkerDialog dialog;
  ASSERT_TRUE(dialog.Create());
  std::thread::id workedOn;
  CWorkerThread worker;
  worker.Start(dialog.GetSafeHwnd(), kWorkDone, [&] { workedOn = std::this_thread::get_id(); });
  Headless().FinishWorkers();
  EXPECT_NE(workedOn, std::this_thread::get_id());
  EXPECT_EQ(dialog.m_doneOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(WorkerThreadTest, AModalLoopWaitsForTheWorkRatherThanRunningDry) {
  CWorkerDialog dialog;
  CWorkerThread worker;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  dialog.m_onDone = [&] { dialog.EndDialog(5); };
  Headless().Queue([&] {
    worker.Start(dialog.GetSafeHwnd(), kWorkDone, [released] { released.wait(); });
    // The loop's only step is spent; the work ends later.
    release.set_value();
  });
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_EQ(Headless().Stalls(), 0);
}

TEST_F(WorkerThreadTest, AWindowGoneBeforeTheEndNeverHearsOfIt) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CWorkerThread worker;
  {
    CWorkerDialog dialog;
    ASSERT_TRUE(dialog.Create());
    worker.Start(dialog.GetSafeHwnd(), kWorkDone, [released] { released.wait(); });
    dialog.DestroyWindow();
  }
  release.set_value();
  Headless().FinishWorkers();
  EXPECT_EQ(CWindowSystem::Get().WindowCount(), 0u);
}

TEST_F(WorkerThreadTest, WorkThatThrowsStillEnds) {
  CWorkerDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CWorkerThread worker;
  worker.Start(dialog.GetSafeHwnd(), kWorkDone, [] { throw std::runtime_error("no machine"); });
  Headless().FinishWorkers();
  EXPECT_EQ(dialog.m_doneOn.size(), 1u);
}

}  // namespace
}  // namespace quellor::test
