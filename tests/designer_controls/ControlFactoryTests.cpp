/*
 * Checks the controls that CControlFactory::CreateControl returns, first against a table of
 * expected answers and then by reading starting properties out of a few new control trees. The
 * table test also asks for numbers that have no kind and expects null for each. The naming test
 * does not call the factory itself but adds controls to the fixture's module, because generated
 * names depend on counters that advance from one added control to the next.
 */
#include "ControlTest.h"
#include "designer_controls/ControlFactory.h"

namespace
{
// One row of expected answers. The number is what the factory is given and also what the new
// control must report.
struct Kind
{
    int value;
    // An empty skin type means the control must turn down even a request for the empty type name.
    const char *typeName, *javaClass, *skinType;
    // This is separate from the skin type, because line, rectangle and ellipse name a type and
    // still have no skins.
    bool hasSkins;
    // Property that holds the number for the next control of the kind. It is empty for the
    // checkbox, which is not numbered.
    const char* nextIdKey;
};

// The numbers have gaps, so a row's position says nothing about its value: the listbox is 6 but
// sits fifth. The row count is compared with GetAllControlKinds, so a kind added there needs a row
// here too.
const Kind kinds[] = {
    { 1, "knob", "KorvaleKnob", "knob", true, "next knob ID" },
    { 2, "slider", "KorvaleSlider", "vert-slider", true, "next slider ID" },
    { 3, "button", "KorvaleButton", "button", true, "next button ID" },
    { 4, "toggle button", "KorvaleToggle", "toggle", true, "next toggle button ID" },
    { 6, "listbox", "", "", false, "next listbox ID" },
    { 7, "korvale input", "KorvaleAudioJack", "jack", true, "next input jack ID" },
    { 8, "korvale output", "KorvaleAudioJack", "jack", true, "next output jack ID" },
    { 9, "midi input", "KorvaleMidiJack", "midijack", true, "next MIDI input jack ID" },
    { 10, "midi output", "KorvaleMidiJack", "midijack", true, "next MIDI output jack ID" },
    { 12, "meter", "KorvaleVUMeter", "vert-vumeter", true, "next VU meter ID" },
    { 13, "checkbox", "", "", false, "" },
    { 18, "light", "KorvaleLED", "led", true, "next LED ID" },
    { 19, "canvas", "KorvaleCanvas", "", false, "next canvas ID" },
    { 21, "digital counter", "KorvaleDigitalCounter", "digital-counter", true, "next counter ID" },
    { 22, "switch", "KorvaleSwitch", "switch", true, "next switch ID" },
    { 23, "image", "KorvaleImage", "", false, "next image ID" },
    { 24, "animation", "KorvaleImage", "", false, "next animation ID" },
    { 25, "text label", "KorvaleLabel", "", false, "next text label ID" },
    { 26, "editable text", "KorvaleLabel", "", false, "next editable text ID" },
    { 27, "analog meter", "KorvaleAnalogVUMeter", "analog-vumeter", true, "next analog VU meter ID" },
    { 28, "scrollbar", "KorvaleScrollbar", "", false, "next scrollbar ID" },
    { 29, "poly input", "KorvalePolyJack", "polyjack", true, "next poly input jack ID" },
    { 30, "poly output", "KorvalePolyJack", "polyjack", true, "next poly output jack ID" },
    { 31, "line", "KorvaleLine", "line", false, "next line ID" },
    { 32, "rectangle", "KorvaleRectangle", "rectangle", false, "next rectangle ID" },
    { 33, "ellipse", "KorvaleEllipse", "ellipse", false, "next ellipse ID" },
    { 35, "curve", "KorvaleCurve", "", false, "CEditableModule.idNextCurveID" },
};

// Takes a plain int so that tests can ask for numbers without a kind, such as 5 or -1. The
// unique_ptr owns the control and carries a null answer through unchanged.
std::unique_ptr<CEditableControl> Make (int value, CGlobalsServer* hub)
{
    return std::unique_ptr<CEditableControl> (CControlFactory::CreateControl (nullptr, (TControlTypes) value, hub));
}
} // namespace

TEST_F (ControlTest, FactoryAnswersEveryKindAsTheTableSays)
{
    for (auto& k : kinds)
    {
        // Names the kind in a failure message, since the expectations below are the same for each
        // row.
        SCOPED_TRACE (k.value);
        auto control = Make (k.value, &hub);
        // Stops the test on null, because the lines below dereference the control.
        ASSERT_NE (control, nullptr);
        // The kind is held both in the tree and in the controlKind field, so both are compared
        // with the row.
        EXPECT_EQ ((int) control->controlTree["Control Type"], k.value);
        EXPECT_EQ ((int) control->controlKind, k.value);
        EXPECT_EQ (control->GetControlTypeName(), k.typeName);
        EXPECT_EQ (control->GetJavaClassName(), k.javaClass);
        EXPECT_EQ (control->GetPreferredSkinType(), k.skinType);
        EXPECT_EQ (control->HasSkins(), k.hasSkins);
        // Asking in upper case shows that the match ignores case. For a row without a skin type,
        // such as the canvas, the same line asks for the empty name and expects false.
        EXPECT_EQ (control->WantSkinsOfType (juce::String (k.skinType).toUpperCase()),
                   juce::String (k.skinType).isNotEmpty());
        EXPECT_FALSE (control->WantSkinsOfType ("no such type"));
        EXPECT_EQ (juce::String (GetControlKindInfo (k.value)->nextIdKey), k.nextIdKey);
        EXPECT_NE (control->component, nullptr);
    }

    // The loop proves that each row has a kind; equal counts then show that no kind is left
    // without a row.
    EXPECT_EQ (GetAllControlKinds().size(), (int) std::size (kinds));

    // These are the gaps between 1 and 35, the numbers just outside that range, and a negative
    // one.
    for (int value : { 0, 5, 11, 14, 15, 16, 17, 20, 34, 36, -1 })
        EXPECT_EQ (Make (value, &hub).get(), nullptr) << value;
}

// Reading a missing property gives a void value that converts to 0 or false, so some checks here
// ask for the type or the presence of a property as well as its value.
TEST_F (ControlTest, FactoryWritesTheKindsOwnStartingValues)
{
    auto slider = Make (kControlTypeSlider, &hub);
    EXPECT_TRUE ((bool) slider->controlTree["isVertical"]);
    EXPECT_EQ ((int) slider->controlTree["width"], 50);
    EXPECT_EQ ((int) slider->controlTree["height"], 100);

    auto line = Make (kControlTypeLine, &hub);
    auto& l = line->controlTree;
    EXPECT_TRUE ((bool) l["CEditableControl.IsBackgroundObject"]);
    // A new line is horizontal and 40 long, from (10, 10) to (50, 10).
    EXPECT_EQ ((int) l["CEditableLine.startX"], 10);
    EXPECT_EQ ((int) l["CEditableLine.startY"], 10);
    EXPECT_EQ ((int) l["CEditableLine.endX"], 50);
    EXPECT_EQ ((int) l["CEditableLine.endY"], 10);
    // The type needs its own check, because an integer 2 would also pass the comparison that
    // follows.
    EXPECT_TRUE (l["CEditableLine.lineThickness"].isDouble());
    EXPECT_EQ ((double) l["CEditableLine.lineThickness"], 2.0);
    // Colours are stored as hex text with alpha first, so this is opaque, with red and green at
    // 255 and blue at 20.
    EXPECT_EQ (l["CEditableLine.lineColor"].toString(), "ffffff14");
    EXPECT_FALSE ((bool) l["CEditableLine.hasArrow"]);
    EXPECT_TRUE (line->CanBeBackgroundObject());
    EXPECT_FALSE (line->ShouldHaveSetPositionStatement());

    auto scrollbar = Make (kControlTypeScrollbar, &hub);
    // The corner size is text, unlike the line thickness, and its decimal part is kept.
    EXPECT_TRUE (scrollbar->controlTree["scrollbar.thumb corner size"].isString());
    EXPECT_EQ (scrollbar->controlTree["scrollbar.thumb corner size"].toString(), "4.0");
    EXPECT_EQ ((int) scrollbar->controlTree["maxValue"], 100);
    EXPECT_FALSE ((bool) scrollbar->controlTree["lock aspect ratio"]);

    auto animation = Make (kControlTypeAnimation, &hub);
    // The subtree for the frames exists from the start, before any frame is added.
    EXPECT_TRUE (animation->controlTree.getChildWithName ("imagesSubTree").isValid());
    EXPECT_EQ ((int) animation->controlTree["ms per frame"], 15);

    auto image = Make (kControlTypeImage, &hub);
    EXPECT_EQ ((int) image->controlTree["undoSetImageEnd"], 1);
    EXPECT_EQ ((double) image->controlTree["aspectRatio"], 1.0);

    auto rectangle = Make (kControlTypeRectangle, &hub);
    EXPECT_EQ (rectangle->controlTree["CEditableRectangle.backgroundColor"].toString(), "ffa5a5a5");
    // Only presence is checked here, as the ellipse below must lack the matching property
    // altogether.
    EXPECT_TRUE (rectangle->controlTree.hasProperty ("CEditableRectangle.cornerSize"));
    auto ellipse = Make (kControlTypeEllipse, &hub);
    EXPECT_FALSE (ellipse->controlTree.hasProperty ("CEditableEllipse.cornerSize"));

    auto checkbox = Make (kControlTypeCheckbox, &hub);
    EXPECT_NE (dynamic_cast<juce::ToggleButton*> (checkbox->component), nullptr);
    EXPECT_EQ ((int) checkbox->controlTree["width"], 120);

    auto counter = Make (kControlTypeDigitalCounter, &hub);
    EXPECT_EQ ((int) counter->controlTree["numDigits"], 2);
}

// The order of the cases matters, because counters live in the module: the second knob is "knob2"
// only because the first one took 1.
TEST_F (ControlTest, ControlsOfEveryKindGetNamesFromTheirCounters)
{
    // Lines, rectangles and ellipses have no counter in a new module: they start at 0.
    const std::pair<TControlTypes, const char*> cases[] = {
        { kControlTypeKnob, "knob1" },   { kControlTypeKnob, "knob2" },
        { kControlTypeLine, "line0" },   { kControlTypeLine, "line1" },
        { kControlTypeCheckbox, "" },    { kControlTypeCheckbox, "" },
        { kControlTypeLED, "LED1" },     { kControlTypeEditableText, "editableText1" },
        { kControlTypeCurve, "curve1" }, { kControlTypeOutputPolyJack, "polyOutputJack1" },
    };

    for (auto& [type, name] : cases)
    {
        auto* control = Add (type);
        ASSERT_NE (control, nullptr);

        // The three properties start out with the same text, which is empty for a checkbox.
        for (auto* key : { "CEditableControl.name", "variable name", "display name" })
            EXPECT_EQ (control->controlTree[key].toString(), name) << key;
    }

    // Adding two checkboxes must not leave a counter behind, in line with the empty key in the
    // table.
    EXPECT_FALSE (module->moduleTree.hasProperty ("next checkbox ID"));
}
