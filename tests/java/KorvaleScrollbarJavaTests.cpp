#include "ControlsModuleTest.h"
#include "components/KorvaleScrollbar.h"

using namespace UiDriver;

namespace
{
class KorvaleScrollbarJavaTest : public ControlsModuleTest
{
};
} // namespace

TEST_F (KorvaleScrollbarJavaTest, JavaRangesApplyQuietlyAndTheUsersDragIsReportedAsWholeNumbers)
{
    auto* scroll = Control<KorvaleScrollbar> ("scroll");
    ASSERT_NE (scroll, nullptr);
    EXPECT_FALSE (scroll->isVertical());
    EXPECT_EQ (scroll->getSingleStepSize(), 0.1);

    // Range, thumb and position from a Java thread, applied in order and never echoed.
    Call ("SetUpScrollbar", "()V");
    ASSERT_TRUE (PumpUntil ([&] { return scroll->getSingleStepSize() == 3.0; }));
    EXPECT_EQ (scroll->getRangeLimit(), juce::Range<double> (0.0, 100.0));
    EXPECT_EQ (scroll->getCurrentRange(), juce::Range<double> (90.0, 100.0));
    EXPECT_EQ (scroll->scrollbarLookAndFeel.findColour (juce::ScrollBar::thumbColourId),
               juce::Colour ((juce::uint32) 0x280a141e));
    EXPECT_EQ (scroll->scrollbarLookAndFeel.thumbCornerSize, 0.0f);
    PumpFor (50);
    EXPECT_TRUE (Events().isEmpty());

    // The thumb covers the right tenth of the 220 pixels; dragging it 59 pixels to the left moves
    // the start by about 26.8, and Java hears the start truncated.
    MouseDown (*scroll, { 215, 8 });
    MouseDrag (*scroll, { 185, 8 });
    MouseDrag (*scroll, { 156, 8 });
    MouseUp (*scroll, { 156, 8 });
    auto start = scroll->getCurrentRangeStart();
    EXPECT_GT (start, 60.0);
    EXPECT_LT (start, 66.0);
    EXPECT_NE (start, std::floor (start));

    juce::StringArray heard;
    ASSERT_TRUE (PumpUntil (
        [&]
        {
            heard.addArray (Events());
            return heard.contains ("scroll Scrollbar_Position " + juce::String ((int) start));
        }));
    EXPECT_EQ (heard.strings.getLast(), "scroll Scrollbar_Position " + juce::String ((int) start));
    EXPECT_FALSE (Undo().canUndo());

    // A thumb larger than the range fills it, and the scroll bar hides itself.
    auto javaScroll = env->GetObjectField (module->javaObject,
                                           env->GetFieldID (moduleClass, "scroll", "Lkorvale/core/KorvaleScrollbar;"));
    env->CallVoidMethod (javaScroll, env->GetMethodID (env->GetObjectClass (javaScroll), "SetThumbSize", "(I)V"),
                         (jint) 200);
    EXPECT_FALSE (env->ExceptionCheck());
    EXPECT_EQ (scroll->getCurrentRange(), juce::Range<double> (0.0, 100.0));
    EXPECT_FALSE (scroll->isVisible());
    PumpFor (50);
    EXPECT_TRUE (Events().isEmpty());
}
