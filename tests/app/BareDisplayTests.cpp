// The designer on an X display where no window manager had run when it connected (one that
// starts after the designer, or none at all).
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "support/MessagePump.h"
#include "support/PrivateDesktop.h"
#include "support/XWindowFacts.h"

namespace
{
/** Ticks beside the designer's own timers: its window repainter looks at the windows this often. */
class TickCounter : public juce::Timer
{
public:
    TickCounter() { startTimer (40); }
    ~TickCounter() override { stopTimer(); }

    void timerCallback() override { ++ticks; }

    int ticks = 0;
};
} // namespace

class BareDisplayTest : public MainInterfaceTest
{
protected:
    ScopedEnvironment noJackServer{ "JACK_NO_START_SERVER", "1" };
};

// Each look at a window's state asked the server for the window manager's state property by
// an atom that was never made: an idle designer printed dozens of BadAtom errors a second, and
// its window never said it takes the close request.
TEST_F (BareDisplayTest, AnIdleDesignerMakesNoXErrorsAndItsWindowTakesTheCloseRequest)
{
    auto error = PrivateDesktop::Start (false);
    ASSERT_TRUE (error.isEmpty()) << error;
    auto window = std::make_unique<CMainWindow> ("Korvale Module Designer", "");
    ASSERT_TRUE (PumpUntil ([&] { return window->isShowing(); }));

    {
        XErrorCounter errors;
        TickCounter idle;
        ASSERT_TRUE (PumpUntil ([&] { return idle.ticks >= 50; }, 20000));
        EXPECT_EQ (errors.GetCount(), 0);
    }

    EXPECT_TRUE (GetWindowProtocols (*window).contains ("WM_DELETE_WINDOW"));
    window.reset();
}
