/*
 * Checks the function library of the source pane at three levels: single tree items, the step that
 * turns function rows into nodes, and the whole library inside a live pane. Data runs from rows to
 * ValueTree nodes, from nodes to tree items, and from a selected item through its drag description
 * into text in the code editor. Items exist only below an open parent while nodes are there
 * regardless, so the helpers come in two kinds, and a test has to pick the right one or open the
 * rows first. The last test sends each draggable row down the whole path and lets javac judge the
 * resulting texts.
 */
#include "source/SourcePane.h"
#include "prefs/PlatformPaths.h"
#include "support/DesignerDocumentTest.h"
#include "support/ToolProcess.h"

namespace
{
/** A source pane on a hub, with the library built from the shipped description files. */
class LibraryTest : public KorvaleTest
{
protected:
    // The pane is given the hub's address. Members are constructed in declaration order before
    // this body runs, so the hub is complete by then.
    LibraryTest()
    {
        pane = std::make_unique<CSourcePane> (&hub);
        // A new component has empty bounds; setting a size makes the pane lay itself out without
        // being shown in a window.
        pane->setSize (1000, 600);
    }

    // The pane goes first, while the hub it was given and the base fixture are still alive.
    ~LibraryTest() override { pane.reset(); }

    // The reference leads into the pane, so it must not be used after the pane is reset.
    CLibraryPane& Library() { return pane->GetFunctionsPane()->GetLibraryArea(); }

    // Reads the items, not the data: a closed parent yields an empty list even when its node has
    // children. The cast is unchecked, so the sub-items must be CValueTreeItem objects.
    juce::StringArray Names (juce::TreeViewItem& parent)
    {
        juce::StringArray names;

        for (int i = 0; i < parent.getNumSubItems(); ++i)
            names.add (static_cast<CValueTreeItem*> (parent.getSubItem (i))->GetNode()["name"].toString());

        return names;
    }

    // Reads the data, so it works for closed groups too. A child without a name still adds an
    // empty string, which keeps indexes in step with the node. An invalid node gives an empty
    // list.
    static juce::StringArray ChildNames (const juce::ValueTree& node)
    {
        juce::StringArray names;

        for (const auto& child : node)
            names.add (child["name"].toString());

        return names;
    }

    // Searches direct children only and returns the first match. A miss gives an invalid tree,
    // whose properties read as void and which has no children, so calls can be nested without a
    // null check between them.
    static juce::ValueTree Child (const juce::ValueTree& node, const juce::String& name)
    {
        for (const auto& child : node)
            if (child["name"].toString() == name)
                return child;

        return {};
    }

    /** Opens every row below the item, so that each node has its item. */
    static void OpenAll (juce::TreeViewItem& item)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            // Opening has to come before the recursion, because the row's sub-items are created by
            // it. The item first passed in is not opened here, so its own rows must already exist.
            item.getSubItem (i)->setOpen (true);
            OpenAll (*item.getSubItem (i));
        }
    }

    // Declared before the pane so that it is built earlier and destroyed later.
    TestDesignerHub hub;
    std::unique_ptr<CSourcePane> pane;
};

// Builds a row of the kind AddItemsToTree reads. The name also forms the signature: "Own" gives
// "Own(int a)".
juce::ValueTree FunctionRow (int id, const juce::String& name, bool native = false)
{
    juce::ValueTree row ("temp");
    row.setProperty (TFunctionStorage::functionID, juce::String (id), nullptr);
    row.setProperty (TFunctionStorage::returnType, "void", nullptr);
    row.setProperty (TFunctionStorage::functionName, name, nullptr);
    // The tooltip expectations find this text unchanged after the line break, so it must stay a
    // key without a translation.
    row.setProperty (TFunctionStorage::helpKey, "no.such.help", nullptr);
    row.setProperty (TFunctionStorage::fullSignature, name + "(int a)", nullptr);
    row.setProperty (TFunctionStorage::isNative, native, nullptr);
    return row;
}
} // namespace

TEST (ValueTreeItem, DragKindsComeFromTheSignatureFirstThenTheItemType)
{
    struct Case
    {
        const char* signature;
        const char* itemType;
        const char* description;
    };

    // The third row sets both inputs and shows that the signature wins. "ENUM" matches whatever
    // its case, but "enumeration" does not, so the type is compared as a whole word.
    const Case cases[] = {
        { "Get()", "", "library function" }, { "", "ENUM", "enum" }, { "Get()", "enum", "library function" },
        { "", "enumeration", "" },           { "", "", "" },
    };

    for (auto& c : cases)
    {
        auto node = CLibraryPane::createTree ("row");
        node.setProperty ("signature", c.signature, nullptr);
        node.setProperty ("itemType", c.itemType, nullptr);
        CValueTreeItem item (node, nullptr);
        EXPECT_EQ (item.getDragSourceDescription().toString(), c.description) << c.signature << "/" << c.itemType;
    }
}

TEST (ValueTreeItem, SubItemsExistWhileOpenAndFollowTheNodesOwnChildren)
{
    juce::TreeView view;
    auto rootNode = CLibraryPane::createTree ("root");
    CValueTreeItem root (rootNode, nullptr);
    view.setRootItem (&root);
    // The group must start closed, or the check that an added child opens it would prove nothing.
    view.setDefaultOpenness (false);

    auto group = CLibraryPane::createTree ("group");
    rootNode.appendChild (group, nullptr);
    auto* groupItem = static_cast<CValueTreeItem*> (root.getSubItem (0));
    ASSERT_NE (groupItem, nullptr);
    EXPECT_FALSE (groupItem->mightContainSubItems());

    // A child added to the node of a closed item rebuilds and opens it.
    group.appendChild (CLibraryPane::createTree ("b"), nullptr);
    // Inserted at index 0 after "b" was added, so finding "a" first shows that items follow the
    // node's order and not the order of insertion.
    group.addChild (CLibraryPane::createTree ("a"), 0, nullptr);
    EXPECT_TRUE (groupItem->isOpen());
    ASSERT_EQ (groupItem->getNumSubItems(), 2);
    EXPECT_EQ (static_cast<CValueTreeItem*> (groupItem->getSubItem (0))->GetNode()["name"].toString(), "a");

    // A change below a child is the child's own business.
    auto* firstChild = groupItem->getSubItem (0);
    group.getChild (0).appendChild (CLibraryPane::createTree ("deep"), nullptr);
    EXPECT_EQ (groupItem->getSubItem (0), firstChild);

    // Closing drops the sub-items, so firstChild must not be used from here on.
    groupItem->setOpen (false);
    EXPECT_EQ (groupItem->getNumSubItems(), 0);
    groupItem->setOpen (true);
    EXPECT_EQ (groupItem->getNumSubItems(), 2);
    // The view does not own its root item. The root is declared later and so destroyed first;
    // detaching it keeps the view from holding a dangling pointer.
    view.setRootItem (nullptr);
}

TEST (LibraryPane, ClassItemsShowParentFunctionsLessHiddenOnesAndOwnOnesByID)
{
    juce::ValueTree own ("own"), parent ("parent");
    // The ids interleave on purpose: own rows have 2 and 5, parent rows 1, 3 and 7. Hiding removes
    // the parent's 1 and 7, and the rest must come out as 2, 3, 5, which neither list alone nor
    // one appended to the other would give.
    own.appendChild (FunctionRow (2, "SetSize"), nullptr);
    own.appendChild (FunctionRow (5, "Own", true), nullptr);
    parent.appendChild (FunctionRow (1, "SetSize"), nullptr);
    parent.appendChild (FunctionRow (3, "Inherited"), nullptr);
    parent.appendChild (FunctionRow (7, "SetRect"), nullptr);
    const juce::StringArray hidden{ "SetSize", "SetRect" };

    auto target = CLibraryPane::createTree ("KorvaleAudioJack");
    CLibraryPane::AddItemsToTree (target, &own, &parent, {}, "KorvaleAudioJack", &hidden);

    ASSERT_EQ (target.getNumChildren(), 3);
    EXPECT_EQ (target.getChild (0)["name"].toString(), "SetSize") << "a class's own function is never hidden";
    EXPECT_EQ ((int) target.getChild (0)["functionID"], 2);
    EXPECT_EQ (target.getChild (1)["name"].toString(), "Inherited");
    // The tooltip joins "native " for a native row, the return type, the signature, a line break
    // and the help text. The next expectation shows the same without the native part.
    EXPECT_EQ (target.getChild (2)["tooltip"].toString(), "native void Own(int a)\nno.such.help");
    EXPECT_EQ (target.getChild (1)["tooltip"].toString(), "void Inherited(int a)\nno.such.help");
    EXPECT_EQ (target.getChild (1)["parent"].toString(), "KorvaleAudioJack");
    // Absence is checked with hasProperty because the presence of a prefix, not its text, decides
    // below whether a call needs a receiver.
    EXPECT_FALSE (target.getChild (1).hasProperty ("prefix"));
}

TEST_F (LibraryTest, GroupsClassesAndEnumerationsStandInTheirOrderClosed)
{
    auto* root = Library().GetRootItem();
    // The first two groups carry class names; the others are looked up through translate, so the
    // expectation holds in whichever language is loaded.
    const juce::StringArray groups{ "KorvaleSystem",
                                    "KorvaleModule",
                                    juce::translate ("tree.controls"),
                                    juce::translate ("tree.guiHelpers"),
                                    juce::translate ("tree.audioProc"),
                                    juce::translate ("tree.enums"),
                                    juce::translate ("tree.values") };
    EXPECT_EQ (Names (*root), groups);

    for (int i = 0; i < root->getNumSubItems(); ++i)
        EXPECT_FALSE (root->getSubItem (i)->isOpen()) << i;

    // The groups were just found closed and have no sub-items, so their contents are read from the
    // nodes.
    auto* functions = pane->GetFunctionsPane();
    const auto controls = ChildNames (functions->controlsItem->GetNode());
    // The size fixes which index is last: 23 entries run from 0 to 22. StringArray returns an
    // empty string for an index out of range, so a shorter list fails the comparisons without
    // crashing.
    EXPECT_EQ (controls.size(), 23);
    EXPECT_EQ (controls[0], "KorvaleAnalogVUMeter");
    EXPECT_EQ (controls[22], "KorvaleVUMeter");
    EXPECT_EQ (functions->guiHelpersItem->GetNode().getNumChildren(), 3);
    const auto audio = ChildNames (functions->audioProcessingItem->GetNode());
    EXPECT_EQ (audio.size(), 23);
    EXPECT_EQ (audio[0], "AnalogOscillator");
    EXPECT_EQ (audio[22], "KorvaleAudioDevice");

    // Hidden component functions stay out of the controls that cannot use them.
    const auto node = functions->controlsItem->GetNode();
    // The jack loses SetSize but keeps SetPosition, so hiding works per function; the meter keeps
    // SetSize, so it also works per class.
    EXPECT_FALSE (ChildNames (Child (node, "KorvaleAudioJack")).contains ("SetSize"));
    EXPECT_TRUE (ChildNames (Child (node, "KorvaleAudioJack")).contains ("SetPosition"));
    EXPECT_TRUE (ChildNames (Child (node, "KorvaleAnalogVUMeter")).contains ("SetSize"));
    EXPECT_FALSE (ChildNames (Child (node, "KorvaleLine")).contains ("SetPosition"));
    EXPECT_FALSE (ChildNames (Child (node, "KorvaleEllipse")).contains ("SetEnabled"));
    EXPECT_FALSE (ChildNames (Child (node, "KorvaleLabel")).contains ("SetSkin"));
    EXPECT_TRUE (ChildNames (Child (node, "KorvaleSwitch")).contains ("SetValue")) << "its own, not the component's";

    // Prefix and parent: the system is called through its class, the module's own functions bare.
    auto system = static_cast<CValueTreeItem*> (root->getSubItem (0))->GetNode();
    ASSERT_GT (system.getNumChildren(), 0);
    EXPECT_EQ (system.getChild (0)["prefix"].toString(), "KorvaleSystem");
    EXPECT_FALSE (system.getChild (0).hasProperty ("parent"));
    auto module = static_cast<CValueTreeItem*> (root->getSubItem (1))->GetNode();
    // This must be a fatal check: child 0 of an empty node is invalid and has no properties, which
    // would satisfy the next expectation.
    ASSERT_GT (module.getNumChildren(), 0);
    EXPECT_FALSE (module.getChild (0).hasProperty ("prefix") || module.getChild (0).hasProperty ("parent"));

    // Enumerations in build order, members in table order, with their exceptions.
    const auto enums = functions->enumsItem->GetNode();
    ASSERT_EQ (enums.getNumChildren(), 18);
    EXPECT_EQ (enums.getChild (0)["name"].toString(), "ADSREnvelope.ENV_STAGE");
    EXPECT_EQ (enums.getChild (7)["name"].toString(), "KorvaleCurve.MouseState");
    EXPECT_EQ (ChildNames (enums.getChild (0))[0], "ADSR_Stage_Off");
    // The outer lookup finds the enumeration by its qualified name, the inner one its member. The
    // code text drops "Jack.", which is why the Java source generated below imports JackType by
    // itself.
    const auto midiOut = Child (Child (enums, "Jack.JackType"), "JackType_MidiOutput");
    EXPECT_EQ (midiOut["code"].toString(), "JackType.JackType_MidiOutput");
    EXPECT_EQ (midiOut["itemType"].toString(), "enum");
    EXPECT_EQ (Child (Child (enums, "KorvaleButton.ButtonState"), "Disabled")["tooltip"].toString(), "");
    EXPECT_EQ (Child (Child (enums, "KorvaleModule.IOPanelPolyValues"), "IOPanel_PolyPitch")["code"].toString(),
               "IOPanelValues.IOPanel_PolyPitch");
    EXPECT_EQ (Child (Child (enums, "KorvaleModule.MouseCursorTypes"), "CustomCursor")["code"].toString(),
               "KorvaleModule.MouseCursorTypes.CustomCustor");
    // The help text of this member is looked up under a key with a different name, so only the end
    // of the tooltip is compared.
    EXPECT_TRUE (Child (Child (enums, "KorvaleModule.ModuleNotifications"), "VariationListChanged")["tooltip"]
                     .toString()
                     .endsWith (juce::translate ("SnapshotListChanged.tooltip")));
    EXPECT_EQ (Child (enums, "KorvaleModule.ModuleNotifications").getNumChildren(), 38);

    const auto pi = Child (functions->valuesItem->GetNode(), "PI");
    EXPECT_EQ (pi["code"].toString(), "Values.PI");
    EXPECT_EQ (pi["tooltip"].toString(), "double Values.PI\n" + juce::translate ("Values.PI"));
}

TEST_F (LibraryTest, EveryDropTextCompilesInAModuleAgainstTheJar)
{
    auto& library = Library();
    // A row can be selected and dragged only once its item exists, so the whole tree is opened
    // before the walk.
    OpenAll (*library.GetRootItem());
    auto& editor = *pane->GetModuleCodeEditor();
    auto& document = editor.document;

    juce::StringArray members;
    int count = 0;

    // A std::function lets the lambda call itself by name. A failed ASSERT inside returns from the
    // current call only; the loops of the outer calls go on with their next rows.
    std::function<void (juce::TreeViewItem&)> visit = [&] (juce::TreeViewItem& parent)
    {
        for (int i = 0; i < parent.getNumSubItems(); ++i)
        {
            auto* item = static_cast<CValueTreeItem*> (parent.getSubItem (i));
            // Sub-items are visited before the kind is tested, so a group that cannot be dragged
            // still has its contents covered.
            visit (*item);
            const auto kind = item->getDragSourceDescription().toString();

            if (kind.isEmpty())
                continue;

            // The editor makes the text, as a drop of the selected row at the start of a line does.
            editor.component->loadContent ("\n", true);
            // The drag details name the tree view and not the row, so the selection tells which
            // row is dropped. The second argument deselects the row of the previous pass.
            item->setSelected (true, true);
            juce::DragAndDropTarget::SourceDetails details (kind, &library.GetTreeView(), { 2, 2 });
            ASSERT_TRUE (editor.component->isInterestedInDragSource (details));
            editor.component->itemDropped (details);
            // Trimming removes the line break loaded beforehand, so a drop that inserted nothing
            // leaves an empty text.
            const auto text = document.getAllContent().trim();
            ASSERT_TRUE (text.isNotEmpty()) << item->GetNode().toXmlString();
            const auto node = item->GetNode();
            // The running number keeps the Java method names distinct: probe0, probe1 and so on.
            const auto name = "probe" + juce::String (count++);

            if (kind == "enum")
            {
                // Returning Object makes javac resolve the expression whatever its type, since a
                // primitive is boxed. The trailing Java comment repeats the dropped text beside
                // the generated code.
                members.add ("    Object " + name + "() { return " + text + "; } // " + text);
                continue;
            }

            // A call with each parameter passed by its name; the receiver is a parameter of the class.
            const auto parameters =
                text.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false);
            juce::StringArray arguments;

            // The name is what follows the last space, so "int a" gives "a". Blank tokens are
            // skipped, so "Get()" keeps an empty argument list.
            for (auto& p : juce::StringArray::fromTokens (parameters, ",", "<>"))
                if (p.trim().isNotEmpty())
                    arguments.add (p.trim().fromLastOccurrenceOf (" ", false, false));

            auto call = text.upToFirstOccurrenceOf ("(", false, false) + "(" + arguments.joinIntoString (", ") + ")";
            auto declared = parameters;

            // A row with a parent and no prefix needs an object to be called on. For the parent
            // KorvaleAudioJack, "Inherited(int a)" becomes "probeTarget.Inherited(a)" with the
            // parameters "KorvaleAudioJack probeTarget, int a". The comma is left out when no
            // parameters follow, as Java would reject it.
            if (node.hasProperty ("parent") && ! node.hasProperty ("prefix"))
            {
                call = "probeTarget." + call;
                declared =
                    node["parent"].toString() + " probeTarget" + (parameters.trim().isEmpty() ? "" : ", ") + parameters;
            }

            // Assigning the result to a variable of the stated type makes javac check the return
            // type as well; a void call cannot be assigned and stands alone.
            const auto returnType = node["return type"].toString();
            const auto body =
                returnType == "void" || returnType.isEmpty() ? call + ";" : returnType + " probeResult = " + call + ";";
            members.add ("    void " + name + "(" + declared + ") { " + body + " } // " + text);
        }
    };

    visit (*library.GetRootItem());
    // Without a lower bound an empty walk would pass, since javac accepts a class with no probe
    // methods.
    ASSERT_GT (count, 300);

    auto folder = home.GetFolder().getChildFile ("probe");
    ASSERT_TRUE (folder.createDirectory());
    auto source = folder.getChildFile ("DropProbe.java");
    // Extending KorvaleModule lets the module's own functions be called bare. The class is
    // abstract so that it need not implement abstract methods, and its constructor only satisfies
    // the compiler: the class is compiled and not run.
    ASSERT_TRUE (source.replaceWithText ("package probe;\n\n"
                                         "import korvale.controllers.*;\nimport korvale.core.*;\n"
                                         "import korvale.core.Jack.JackType;\nimport korvale.sources.*;\n"
                                         "import korvale.utility.*;\nimport korvale.processors.*;\n"
                                         "import korvale.effects.*;\nimport java.awt.*;\n"
                                         // The probe's own parameter declarations name buffer types.
                                         "import java.nio.*;\n\n"
                                         "abstract class DropProbe extends KorvaleModule\n{\n"
                                         "    DropProbe() { super(0, null); }\n" +
                                         members.joinIntoString ("\n") + "\n}\n"));

    const auto jar = PlatformPaths::GetShippedDataFolder().getChildFile ("korvale.jar");
    // All probes go through one compiler run. The -d option sends the class files to the probe
    // folder, and any compile error gives a non-zero exit code, with the messages shown on
    // failure.
    const auto result = RunProcess ({ JavaTool ("javac"), "-nowarn", "-d", folder.getFullPathName(), "-cp",
                                      jar.getFullPathName(), source.getFullPathName() },
                                    {}, 120000);
    EXPECT_EQ (result.exitCode, 0) << result.output;
}
