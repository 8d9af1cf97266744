/*
 * Runs a small control through source generation and compares the resulting module text line by
 * line. Marker lines in the document decide where things go: the field declaration lands above the
 * variables marker, and the initialization block above the constructor's marker. The hub from the
 * base fixture holds the editor and finds a control's lines by key, so a second run with changed
 * properties updates those lines instead of adding a new block.
 */
#include "ControlSourceTest.h"

namespace
{
/** A control kind with a Java class, a new statement and skins, for the generated lines. */
struct CodeControl : public juce::Component, public CEditableControl
{
    CodeControl (CGlobalsServer* server, bool skins)
        : CEditableControl (this, server, kControlTypeKnob), hasSkins (skins)
    {
        // These values reappear in the expected statements: SetPosition( 20, 30 ) and SetSize( 61,
        // 61 ).
        controlTree.setProperty (idVariableName, "knob1", nullptr);
        controlTree.setProperty (idLeft, 20, nullptr);
        controlTree.setProperty (idTop, 30, nullptr);
        controlTree.setProperty (idWidth, 61, nullptr);
        controlTree.setProperty (idHeight, 61, nullptr);
    }

    juce::String GetJavaClassName() const override { return "KorvaleKnob"; }
    juce::String GenerateNewStatement() const override { return "knob1 = new KorvaleKnob( this );"; }
    bool HasSkins() const override { return hasSkins; }

    bool hasSkins;
};

class ControlCodeTest : public ControlSourceTest
{
protected:
    /** Fills the module source with marker lines keyed by "ID". */
    void SetSource (const juce::StringArray& keysOrTexts)
    {
        auto& document = hub.codeEditor->document;

        for (auto& entry : keysOrTexts)
        {
            // An entry starting with "#" becomes a comment line that also carries the rest of the
            // text as its ID property; other entries are added as ordinary code without
            // properties.
            if (entry.startsWith ("#"))
            {
                juce::ValueTree properties ("marker");
                properties.setProperty ("ID", entry.substring (1), nullptr);
                document.AddLine ("// " + entry.substring (1), -1, true, &properties, true);
            }
            else
            {
                document.AddLine (entry, -1, false, nullptr, true);
            }
        }
    }

    // Runs both halves of the generation, since the initialization block and the field declaration
    // are written by separate calls.
    void Generate (CEditableControl& control)
    {
        control.UpdateAllSourceInitialization (hub.codeEditor.get(), true);
        control.UpdateControlDeclaration (hub.codeEditor.get());
    }
};
} // namespace

TEST_F (ControlCodeTest, ControlKeepsItsDeclarationAndBlockAboveTheMarkers)
{
    SetSource ({ "class MyModule {", "#auto-generated variables end", "MyModule() {", "#control.init.bracket", "}" });
    CodeControl knob (&hub, true);
    Generate (knob);

    // The line of three spaces is the skin statement's place: the control supports skins but has
    // none chosen, so just the indentation is left.
    EXPECT_EQ (SourceLines(),
               juce::StringArray ({ "class MyModule {", "private KorvaleKnob knob1;", "// auto-generated variables end",
                                    "MyModule() {", "   knob1 = new KorvaleKnob( this );", "   AddComponent( knob1 );",
                                    "   knob1.SetWantsMouseNotifications( false );", "   knob1.SetPosition( 20, 30 );",
                                    "   knob1.SetSize( 61, 61 );", "   ", "// control.init.bracket", "}" }));

    // The block begins with an empty line that SourceLines does not list, so it is looked up by
    // its key instead. It has to stand directly above the "new" statement.
    auto blank = hub.GetSourceCodeLineNumberForControl (&knob, "blank line");
    EXPECT_EQ (blank, hub.GetSourceCodeLineNumberForControl (&knob, "control.new") - 1);
    EXPECT_EQ (hub.codeEditor->document.getLineObject (blank)->text.trim(), "");
    EXPECT_TRUE (hub.codeEditor->document.getLineObject (blank)->readOnly);
    // Custom code starts right behind the skin line, the last one of the generated block.
    EXPECT_EQ (knob.GetLineNumberWhereCustomInitializationCodeShouldStart(),
               hub.GetSourceCodeLineNumberForControl (&knob, "control.SetSkin") + 1);

    // Updates rewrite the lines in place.
    knob.controlTree.setProperty (CEditableControl::idLeft, -5, nullptr);
    knob.controlTree.setProperty (CEditableControl::idIsHighResolution, true, nullptr);
    Generate (knob);
    auto lines = SourceLines();
    EXPECT_TRUE (lines.contains ("   knob1.SetPosition( -5, 30 );"));
    // The optional line belongs directly after the mouse statement, although the rest of the block
    // already existed when the property was switched on.
    EXPECT_EQ (lines.indexOf ("   knob1.SetHighDensity( true );"),
               lines.indexOf ("   knob1.SetWantsMouseNotifications( false );") + 1);

    knob.controlTree.setProperty (CEditableControl::idIsHighResolution, false, nullptr);
    Generate (knob);
    EXPECT_FALSE (SourceLines().joinIntoString ("\n").contains ("SetHighDensity"));

    // A background object keeps only its blank line.
    knob.controlTree.setProperty (CEditableControl::idIsBackgroundObject, true, nullptr);
    // The declaration goes as well as the statements. The blank line stays findable and so still
    // marks the control's place in the constructor.
    Generate (knob);
    EXPECT_EQ (SourceLines(), juce::StringArray ({ "class MyModule {", "// auto-generated variables end",
                                                   "MyModule() {", "// control.init.bracket", "}" }));
    EXPECT_GE (hub.GetSourceCodeLineNumberForControl (&knob, "blank line"), 0);
}

TEST_F (ControlCodeTest, OlderSourcesAndMissingMarkers)
{
    // There is no control.init.bracket here, so the block goes above the constructor's other
    // marker. Without skin support no skin line is made, which leaves SetSize as the last line
    // before that marker and -1 as the look-up result.
    SetSource ({ "#auto-generated variables end", "#ctor variable init end" });
    CodeControl knob (&hub, false);
    Generate (knob);
    EXPECT_EQ (SourceLines()[SourceLines().size() - 2], "   knob1.SetSize( 61, 61 );");
    EXPECT_EQ (hub.GetSourceCodeLineNumberForControl (&knob, "control.SetSkin"), -1);

    // A new editor starts with an empty document, so nothing of the first control's text is left
    // in the comparison.
    hub.codeEditor = std::make_unique<CCodeEditor> (nullptr);
    SetSource ({ "#auto-generated variables end" });
    CodeControl other (&hub, true);
    Generate (other);
    // With no constructor marker at all the block is left out, while the declaration is still
    // written.
    EXPECT_EQ (SourceLines(), juce::StringArray ({ "private KorvaleKnob knob1;", "// auto-generated variables end" }));
}

TEST_F (ControlCodeTest, SkinLineNamesTheSkinAsAJavaString)
{
    CodeControl knob (&hub, true);
    EXPECT_EQ (knob.GenerateSetSkinCode(), "");

    juce::Uuid skinId;
    knob.controlTree.setProperty (CEditableControl::skin, skinId.toString(), nullptr);
    // The control stores just the skin's id; the name comes from the hub. Its quotes must be
    // escaped, or they would end the Java string early.
    hub.skinNames.set (skinId.toString(), "Big \"Red\" Knob");
    EXPECT_EQ (knob.GenerateSetSkinCode(), "knob1.SetSkin( \"Big \\\"Red\\\" Knob\" );");

    knob.controlTree.setProperty (CEditableControl::idWantsMouseNotifications, true, nullptr);
    EXPECT_EQ (knob.GenerateWantsMouseNotificationCode(), "knob1.SetWantsMouseNotifications( true );");
}
