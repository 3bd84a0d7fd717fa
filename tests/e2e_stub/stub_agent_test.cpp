// The plain update agent and its working copy: the first start makes and
// starts "X_" + the agent's name; a second start with /STOP=0 makes the copy
// end, and the copy's file is deleted by its batch file; /WM_MSG= registers a
// listener window of this test, which then receives notifications 50 and 51
// (and 43 when the copy's loop ends).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "packlauncher/stub/stub_roles.h"
#include "stub_e2e_support_win.h"

namespace pd::e2e {
namespace {

constexpr char kAgentName[] = "agent.exe";
constexpr char kWorkingCopyClass[] = ".AutoUpdate.X_agent";

class StubAgentTest : public ::testing::Test {
protected:
    StubAgentTest() : folder_("stub_agent") {}

    void SetUp() override {
        ASSERT_EQ(nullptr, FindWindowA(kWorkingCopyClass, nullptr)) << "a copy is still running";
        ASSERT_TRUE(CopyStub(Agent(), kAgentName));
    }

    void TearDown() override {
        // Leave no copy behind, even after a failure.
        if (FindWindowA(kWorkingCopyClass, nullptr) != nullptr) RunAndWait(Agent(), "/STOP=0");
        WaitFor([] { return FindWindowA(kWorkingCopyClass, nullptr) == nullptr; }, 30000);
        WaitFor([this] { return !FileExists(WorkingCopy()); }, 30000);
    }

    std::string Agent() const { return folder_.File(kAgentName); }
    std::string WorkingCopy() const { return folder_.File(std::string("X_") + kAgentName); }

    // The first start: /DELAY= keeps the copy counting ticks, so it is still
    // there when the test talks to it.
    void StartWorkingCopy() {
        ASSERT_EQ(0, RunAndWait(Agent(), "/DELAY=600"));
        ASSERT_TRUE(FileExists(WorkingCopy()));
        ASSERT_TRUE(
            WaitFor([] { return FindWindowA(kWorkingCopyClass, nullptr) != nullptr; }, 30000))
            << "the working copy did not start";
    }

    void StopAndExpectSelfDeletion() {
        ASSERT_EQ(0, RunAndWait(Agent(), "/STOP=0"));
        EXPECT_TRUE(
            WaitFor([] { return FindWindowA(kWorkingCopyClass, nullptr) == nullptr; }, 30000))
            << "the working copy did not end";
        EXPECT_TRUE(WaitFor([this] { return !FileExists(WorkingCopy()); }, 60000))
            << "the working copy's file is still there";
        EXPECT_TRUE(FileExists(Agent()));
    }

    ScratchFolder folder_;
};

TEST_F(StubAgentTest, StopEndsTheWorkingCopyWhichDeletesItsFile) {
    StartWorkingCopy();
    StopAndExpectSelfDeletion();

    // Both copies log into one file beside them; the working copy marks its
    // lines with " X ".
    const std::string log = ReadWholeFile(folder_.File("X_agent.log"));
    EXPECT_NE(std::string::npos, log.find("   CreateAndRun_X_Exe() --- Start")) << log;
    EXPECT_NE(std::string::npos, log.find("   WinExec: " + WorkingCopy() + " /SleepX=600")) << log;
    EXPECT_NE(std::string::npos,
              log.find("   PostProcessMessage(wm_ShutDown) to: " + WorkingCopy()))
        << log;
    EXPECT_NE(std::string::npos, log.find(" X DeleteMySelf")) << log;
    EXPECT_NE(std::string::npos, log.find(" X === EXIT === " + WorkingCopy())) << log;
}

TEST_F(StubAgentTest, ASecondStartWithoutRestartMakesNoNewCopy) {
    StartWorkingCopy();
    const HWND first = FindWindowA(kWorkingCopyClass, nullptr);
    ASSERT_EQ(0, RunAndWait(Agent(), ""));
    Sleep(1500);
    EXPECT_EQ(first, FindWindowA(kWorkingCopyClass, nullptr));
    StopAndExpectSelfDeletion();
}

// A hidden window of this test that collects one registered message.
class Listener {
public:
    Listener() : message_(RegisterWindowMessageA("pd.e2e.stub.listener")) {
        window_ = CreateWindowExA(0, "STATIC", "listener", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
    ~Listener() {
        if (window_ != nullptr) DestroyWindow(window_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    HWND Window() const { return window_; }
    UINT Message() const { return message_; }

    // Takes every notification waiting in the queue.
    void Collect() {
        MSG message;
        while (PeekMessageA(&message, window_, message_, message_, PM_REMOVE)) {
            received.emplace_back(static_cast<int64_t>(message.wParam),
                                  static_cast<int64_t>(message.lParam));
        }
    }
    bool Has(int64_t code) const {
        for (const auto& entry : received) {
            if (entry.first == code) return true;
        }
        return false;
    }

    std::vector<std::pair<int64_t, int64_t>> received;

private:
    UINT message_;
    HWND window_ = nullptr;
};

TEST_F(StubAgentTest, WmMsgRegistersAListenerThatHearsFromTheWorkingCopy) {
    Listener listener;
    ASSERT_NE(nullptr, listener.Window());
    StartWorkingCopy();
    const HWND copyWindow = FindWindowA(kWorkingCopyClass, nullptr);

    const std::string value = std::to_string(reinterpret_cast<uintptr_t>(listener.Window())) + ":" +
                              std::to_string(listener.Message());
    ASSERT_EQ(0, RunAndWait(Agent(), "/WM_MSG=" + value));
    ASSERT_TRUE(WaitFor(
        [&] {
            listener.Collect();
            return listener.received.size() >= 2;
        },
        30000));
    const std::vector<std::pair<int64_t, int64_t>> expected = {
        {kNotifyOwnWindow, static_cast<int64_t>(reinterpret_cast<uintptr_t>(copyWindow))},
        {kNotifyAgentMsgId, kWmAgentMsg}};
    EXPECT_EQ(expected, listener.received);

    StopAndExpectSelfDeletion();
    // The copy's loop has ended: the last word is (43, 0).
    EXPECT_TRUE(WaitFor(
        [&] {
            listener.Collect();
            return listener.Has(kNotifyLoopEnded);
        },
        10000));
    const std::pair<int64_t, int64_t> loopEnded(kNotifyLoopEnded, 0);
    EXPECT_EQ(loopEnded, listener.received.back());
}

}  // namespace
}  // namespace pd::e2e
