/*
 * Drives controls and display components created by a module's own Java source, from the edited
 * text to notifications sent back to Java. Each test inserts fields, an Initialize body and a
 * Notify body into the designer's source, builds and loads the package, and stands the module in
 * the test cabinet. Gestures then go through UiDriver to the native components, and Notify appends
 * a line per notification to the Java field "heard", which Heard reads back through JNI. The
 * module has to be loaded, added and laid out before a gesture is sent, because the mouse
 * positions are relative to the laid-out components.
 */
#include "MainInterfaceTestTools.h"
#include "app/MainWindow.h"
#include "build_run/ModuleBuilder.h"
#include "code_editor/CodeEditor.h"
#include "components/KorvaleLabel.h"
#include "components/KorvaleLine.h"
#include "components/KorvaleSlider.h"
#include "components/KorvaleToggle.h"
#include "document/EditableModule.h"
#include "document/GuiDesignerPanel.h"
#include "java/JavaEngine.h"
#include "patch/Cabinet.h"
#include "patch/CabinetMgr.h"
#include "source/SourcePane.h"
#include "support/JavaTestTools.h"
#include "support/MessagePump.h"
#include "support/UiDriver.h"

namespace
{
/** A module whose developer wrote value controls into its Java source in the designer. */
class RuntimeControlsTest : public MainInterfaceTest
{
protected:
    /** The text the module's Java code collected in its "heard" field. */
    static juce::String Heard (JavaModule& module)
    {
        auto* env = JavaEngine::GetInstance()->GetJNIEnv();
        auto objectClass = env->GetObjectClass (module.javaObject);
        // The lookup works by the field's name and its String signature, so the inserted Java text
        // must declare exactly that. The id outlives the class reference deleted next, because the
        // live module object keeps its class loaded.
        auto field = env->GetFieldID (objectClass, "heard", "Ljava/lang/String;");
        env->DeleteLocalRef (objectClass);
        EXPECT_NE (field, nullptr);
        env->ExceptionClear();
        auto text = (jstring) env->GetObjectField (module.javaObject, field);
        auto result = JavaEngine::GetJavaString (env, text);
        env->DeleteLocalRef (text);
        return result;
    }
};
} // namespace

TEST_F (RuntimeControlsTest, ControlsWrittenInTheModuleSourceRunInTheTestCabinetAndTellJavaOfGestures)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    // A component counts as showing only inside a window that is on screen, so the later waits on
    // isShowing depend on this one.
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));

    // The field starts as an empty string because Java's += on a null String would put the text
    // "null" in front of the first line.
    AddToSourceBlock (mi, "public class ",
                      "   public KorvaleSlider level; public KorvaleToggle solo; public String heard = \"\";");
    AddToSourceBlock (mi, "public void Initialize()",
                      "      level = new KorvaleSlider(\"level\", \"Level\", this, true, 0.0, 10.0, 5.0, 11);"
                      " level.SetPosition(10, 10); level.SetSize(30, 124);"
                      " solo = new KorvaleToggle(\"solo\", \"Solo\", this, false, 0);"
                      " solo.SetPosition(60, 10); solo.SetSize(30, 30);");
    AddToSourceBlock (mi, "public boolean Notify(",
                      "      heard += component.componentName + \" \" + notification + \" \" + doubleValue + \"\\n\";");

    // The built module stands in the test cabinet beside the designed one.
    auto built = LoadModulePackage (mi, BuildModulePackage (mi));
    ASSERT_NE (built, nullptr);
    auto* cabinet = mi.GetDesignPane()->GetTestCabinet();
    ASSERT_NE (cabinet, nullptr);
    cabinet->Add (built.get(), { 0, 250 }, true);

    // The components are found by the name given as first argument in the Java constructor. A
    // component of another type makes the cast null, which the assertions below report.
    auto* level = dynamic_cast<KorvaleSlider*> (built->GetKorvaleComponentByName ("level")->component);
    auto* solo = dynamic_cast<KorvaleToggle*> (built->GetKorvaleComponentByName ("solo")->component);
    ASSERT_NE (level, nullptr);
    ASSERT_NE (solo, nullptr);
    // The height of 124 comes from SetSize in the Java code. The drag positions below give the
    // expected values only at that height.
    ASSERT_TRUE (PumpUntil ([&] { return level->getHeight() == 124 && level->isShowing(); }));
    auto& undo = mi.GetCabinetManager()->undoManager;
    // Building and adding the module may have left undo steps; with the history cleared, only the
    // two gestures are listed below.
    undo.clearUndoHistory();

    // A drag on the slider and a click on the toggle, as the user makes them in the window.
    UiDriver::MouseDown (*level, { 15, 32 });
    // Moving up raises the value: the press at y 32 gives 8.0, and ten pixels higher, at y 22, the
    // slider reads 9.0.
    UiDriver::MouseDrag (*level, { 15, 22 });
    UiDriver::MouseUp (*level, { 15, 22 });
    UiDriver::Click (*solo, { 15, 15 });
    // The press alone already moves the slider and notifies Java, the drag does so again, and the
    // release adds no line.
    EXPECT_EQ (Heard (*built), "level Slider_Changed 8.0\nlevel Slider_Changed 9.0\nsolo Button_Changed 1.0\n");
    // The newest step comes first. Press and drag together form the single step "Set Level",
    // although Java heard two changes.
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Push Solo", "Set Level"));

    // The first undo releases the toggle. The second takes the slider from 9.0 straight to its
    // starting 5.0, not to the 8.0 in between, and Java is notified of both.
    ASSERT_TRUE (undo.undo());
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (level->getValue(), 5.0);
    EXPECT_FALSE (solo->getToggleState());
    EXPECT_TRUE (Heard (*built).endsWith ("solo Button_Changed 0.0\nlevel Slider_Changed 5.0\n")) << Heard (*built);

    // The cabinet deletes the module it takes out.
    cabinet->Remove (built.release(), true, false);
}

TEST_F (RuntimeControlsTest, DisplayComponentsWrittenInTheModuleSourceRunAndALabelTheUserEditsTellsJava)
{
    CMainWindow window ("Korvale Module Designer", "");
    auto& mi = *window.GetMainInterface();
    ASSERT_TRUE (PumpUntil ([&] { return window.isShowing(); }));

    AddToSourceBlock (mi, "public class ",
                      "   public KorvaleLabel title; public KorvaleLine rule; public String heard = \"\";");
    AddToSourceBlock (mi, "public void Initialize()",
                      "      title = new KorvaleLabel(\"title\", \"Title\", this, \"start\");"
                      " title.SetPosition(10, 10); title.SetSize(80, 20); title.SetEditable(false, true);"
                      " rule = new KorvaleLine(\"rule\", \"Rule\", this); rule.SetLineWidth(4.0f);"
                      " rule.SetStartPosition(10, 60); rule.SetEndPosition(110, 60);");
    // Here Notify records the object argument instead of the number, since a label reports its new
    // text there.
    AddToSourceBlock (mi, "public boolean Notify(",
                      "      heard += component.componentName + \" \" + notification + \" \" + object + \"\\n\";");

    auto built = LoadModulePackage (mi, BuildModulePackage (mi));
    ASSERT_NE (built, nullptr);
    auto* cabinet = mi.GetDesignPane()->GetTestCabinet();
    ASSERT_NE (cabinet, nullptr);
    cabinet->Add (built.get(), { 0, 250 }, true);

    auto* title = dynamic_cast<KorvaleLabel*> (built->GetKorvaleComponentByName ("title")->component);
    auto* rule = dynamic_cast<KorvaleLine*> (built->GetKorvaleComponentByName ("rule")->component);
    ASSERT_NE (title, nullptr);
    ASSERT_NE (rule, nullptr);
    ASSERT_TRUE (PumpUntil ([&] { return title->isShowing() && title->getWidth() == 80; }));
    EXPECT_EQ (title->getText(), "start");
    // The bounds are the line from (10, 60) to (110, 60) grown by half its width of 4 on every
    // side: 10 - 2 = 8, 60 - 2 = 58, 100 + 4 = 104 wide and 4 high.
    EXPECT_EQ (rule->getBounds(), juce::Rectangle<int> (8, 58, 104, 4));

    // The user double-clicks the label, types a new text and commits it with Return.
    UiDriver::DoubleClick (*title, { 20, 10 });
    // The keys below are meant for the label's text editor, so it has to be open before they are
    // sent.
    ASSERT_TRUE (PumpUntil ([&] { return title->isBeingEdited(); }));
    // Selects the whole text, so that "Lead" replaces "start" wherever the caret stands.
    UiDriver::PressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    UiDriver::TypeText ("Lead");
    UiDriver::PressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (PumpUntil ([&] { return ! title->isBeingEdited(); }));
    EXPECT_EQ (title->getText(), "Lead");
    // One line for the commit: typing the four letters notifies nobody.
    EXPECT_EQ (Heard (*built), "title Label_Changed Lead\n");

    // The cabinet deletes the module it takes out.
    cabinet->Remove (built.release(), true, false);
}
