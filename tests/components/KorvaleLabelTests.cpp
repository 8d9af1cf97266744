/*
 * Checks how a label turns plain numbers, names and flags into justification, font, mouse and text
 * settings. Most checks read the state back straight after a call on a label built without shared
 * objects. Texts set from another thread instead pass through the message loop, so that test wires
 * up an exit thread and a cabinet manager first and pumps messages before it looks.
 */
#include "components/KorvaleLabel.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "patch/CabinetMgr.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <thread>

TEST (KorvaleLabel, JustificationFromJavaKeepsOrReplacesTheOtherAxis)
{
    using J = juce::Justification;

    struct Case
    {
        int ordinal, current, expected;
    };

    // Ordinals 3, 0 and 6 change one axis: 3 turns centredLeft into topLeft and keeps left, 0
    // turns centredTop into topLeft and keeps top. Ordinals 7 and 15 set both axes. For 16 and -1
    // the result is plain left, and the vertical centring is dropped.
    const Case cases[] = { { 3, J::centredLeft, J::topLeft },
                           { 0, J::centredTop, J::topLeft },
                           { 6, J::bottomRight, J::bottom | J::horizontallyJustified },
                           { 7, J::topLeft, J::centred },
                           { 15, J::centred, J::bottomRight },
                           { 16, J::centredRight, J::left },
                           { -1, J::centred, J::left } };

    for (auto& c : cases)
        EXPECT_EQ (KorvaleLabel::JustificationForOrdinal (c.ordinal, c.current), c.expected) << c.ordinal;
}

TEST (KorvaleLabel, FontsScaleAndClickInterception)
{
    KorvaleLabel label (nullptr);
    label.SetZeFont ("trebuchet ms", 12, true, false);
    EXPECT_EQ (label.getFont().getTypefaceName(), "Trebuchet");
    EXPECT_EQ (label.getFont().getHeight(), 12.0f);
    EXPECT_TRUE (label.getFont().isBold());

    // Both style flags are passed as true, yet this typeface drops them, while the font above kept
    // its bold flag.
    label.SetZeFont ("ARIAL BLACK", 12, true, true);
    EXPECT_FALSE (label.getFont().isBold());
    EXPECT_FALSE (label.getFont().isItalic());

    label.SetZeMultiline (true);
    EXPECT_EQ (label.getProperties()["multiLine"].toString(), "on");

    // A plain label lets clicks through; a number editor or a hover colour takes them.
    auto intercepts = [&label]
    {
        bool self = false, children = false;
        label.getInterceptsMouseClicks (self, children);
        return self && children;
    };

    label.setEditable (false, false, false);
    label.UpdateClickInterception();
    EXPECT_FALSE (intercepts());
    label.SetEditorFunctionEnabled (true);
    EXPECT_TRUE (intercepts());
    label.SetEditorFunctionEnabled (false);
    EXPECT_FALSE (intercepts());
    // This writes the field directly, so the interception has to be worked out again by hand.
    label.mbHasCustomTextHoverColor = true;
    label.UpdateClickInterception();
    EXPECT_TRUE (intercepts());
}

TEST (KorvaleLabel, TextsFromOtherThreadsShowOnlyTheLastOfABurst)
{
    ExitThread exitThread ("Exit Thread");
    KorvaleObjects objects;
    objects.exitThread = &exitThread;
    CabinetMgr cabinet (&objects, false);
    objects.cabinetMgr = &cabinet;

    struct CountingLabel : KorvaleLabel
    {
        using KorvaleLabel::KorvaleLabel;
        void labelTextChanged (juce::Label* l) override
        {
            changes.add (l->getText());
            KorvaleLabel::labelTextChanged (l);
        }
        juce::StringArray changes;
    } label (&objects);

    std::thread (
        [&label]
        {
            label.SetZeText ("one", false);
            label.SetZeText ("two", false);
            label.SetZeText ("three", false);
        })
        .join();

    // The message loop has not run since the thread ended, so the label still shows nothing.
    EXPECT_EQ (label.getText(), "");
    ASSERT_TRUE (PumpUntil ([&label] { return label.getText() == "three"; }));
    // Pumping on gives a late "one" or "two" time to turn up in the recorded changes.
    PumpFor (120);
    EXPECT_EQ (label.changes, juce::StringArray ("three"));
}
