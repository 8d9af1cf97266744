// Every translation key the designer shows has its text in the shipped strings file.
#include "MainInterfaceTestTools.h"
#include "MenuTestTools.h"
#include "designer_controls/ControlTypes.h"
#include "document/EditableModule.h"
#include "prefs/PlatformPaths.h"
#include "source/SourcePane.h"
#include "source/ValueTreeItem.h"

namespace
{
/** A function that hands some of its arguments to the translator as keys. */
struct TKeySink
{
    // The bare function name, matched as the start of an identifier with spaces and an opening
    // bracket after it. A qualified call such as juce::translate ("x") therefore matches the
    // "translate" entry too.
    const char* name;

    /** The arguments that are keys, from 0. */
    std::vector<int> keyArguments;

    /** Endings the function adds to a key before translating it; none: the key as it stands. */
    std::vector<const char*> endings;
};

// The translator itself and the helpers of the sources that pass their key arguments on to it.
const TKeySink keySinks[] = {
    { "TRANS", { 0 }, {} },
    { "translate", { 0 }, {} },
    { "ShowWarning", { 0, 1 }, {} },
    { "RefusePackageName", { 0, 1 }, {} },
    { "WithDescription", { 0 }, {} },
    { "OrTranslated", { 1 }, {} },
    { "addButton", { 0, 1, 2 }, {} },
    { "refuse", { 0 }, {} },
    { "commit", { 1 }, {} },
    { "GenerateUndoString", { 0 }, { ".1", ".multi" } },
    { "PropertyChangeGenericHandler", { 1 }, { ".1", ".multi" } },
};

// The cast matters because std::isalnum is undefined for negative values, which the bytes of
// non-ASCII text have wherever char is signed.
bool IsIdentifierChar (char c)
{
    return std::isalnum ((unsigned char) c) != 0 || c == '_';
}

/** The source with its comments blanked out; string and character literals are kept. */
std::string WithoutComments (const std::string& source)
{
    // One pass that copies the source piece by piece. Literals are recognised as well as comments,
    // so that a "//" inside a string is not taken for the start of a comment.
    std::string result;
    result.reserve (source.size());
    const size_t n = source.size();

    for (size_t i = 0; i < n; ++i)
    {
        auto c = source[i];

        if (c == '/' && i + 1 < n && source[i + 1] == '/')
        {
            // Stops on the line feed, which the outer loop's ++i then steps over. That is why it
            // is put back by hand below; without it the next line would join this one.
            while (i < n && source[i] != '\n')
                ++i;

            result += '\n';
        }
        else if (c == '/' && i + 1 < n && source[i + 1] == '*')
        {
            auto close = source.find ("*/", i + 2);
            i = close == std::string::npos ? n : close + 1;
            result += ' ';
        }
        else if (c == '"' || c == '\'')
        {
            result += c;

            for (++i; i < n && source[i] != c; ++i)
            {
                // Copies the backslash and moves on to the escaped character, which the next
                // statement copies without the loop condition seeing it. An escaped quote thus
                // does not end the literal.
                if (source[i] == '\\' && i + 1 < n)
                    result += source[i++];

                result += source[i];
            }

            result += c;
        }
        else
        {
            result += c;
        }
    }

    return result;
}

/** The index after the literal that starts at start. */
size_t SkipLiteral (const std::string& text, size_t start)
{
    // text[start] must be the opening quote, because that character is also the one looked for as
    // the end. A backslash skips two characters, so in "a\"b" starting at 0 the quote at 3 is
    // passed over, the one at 5 closes it and the result is 6. An unclosed literal gives an index
    // past the end, which stops the callers' loops.
    auto quote = text[start];
    auto i = start + 1;

    while (i < text.size() && text[i] != quote)
        i += text[i] == '\\' ? 2 : 1;

    return i + 1;
}

/** The index after the bracket that closes the one at open; npos when none does. */
size_t BracketEnd (const std::string& text, size_t open)
{
    // The three kinds of bracket share one count and are not matched by kind. For (a(b))c from 0
    // the depth goes 1, 2, 1, 0 and the result is 6, the index of c.
    int depth = 0;

    for (auto i = open; i < text.size();)
    {
        auto c = text[i];

        if (c == '"' || c == '\'')
        {
            // Brackets inside a literal are text and must not change the depth.
            i = SkipLiteral (text, i);
            continue;
        }

        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}') && --depth == 0)
            return i + 1;

        ++i;
    }

    return std::string::npos;
}

/** The top-level arguments of the call whose opening bracket is at open; none when it does not close. */
std::vector<std::string> CallArguments (const std::string& text, size_t open)
{
    // The bracket at open raises the depth to 1, so a comma at depth 1 separates arguments while
    // deeper ones belong to nested calls. ("a, b", g (1, 2)) gives two arguments: "a, b" with its
    // quotes, and g (1, 2).
    std::vector<std::string> arguments;
    int depth = 0;
    auto start = open + 1;

    for (auto i = open; i < text.size();)
    {
        auto c = text[i];

        if (c == '"' || c == '\'')
        {
            i = SkipLiteral (text, i);
            continue;
        }

        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;

        if ((depth == 1 && c == ',') || depth == 0)
        {
            // Runs for each separating comma and once more for the closing bracket, which ends the
            // last argument. An empty pair of brackets therefore gives one empty argument, not
            // none.
            arguments.push_back (juce::String (text.substr (start, i - start)).trim().toStdString());
            start = i + 1;
        }

        if (depth == 0)
            return arguments;

        ++i;
    }

    // The text ended inside the call, so the arguments gathered so far are dropped rather than
    // returned as a partial list.
    return {};
}

/** The text of an expression made only of adjacent string literals; nothing for any other expression. */
std::optional<juce::String> LiteralText (const std::string& expression)
{
    juce::String text;
    size_t i = 0;
    bool any = false;

    while (i < expression.size())
    {
        if (std::isspace ((unsigned char) expression[i]) != 0)
        {
            ++i;
            continue;
        }

        // Anything outside the quotes, such as a variable or a plus sign, means the value is not
        // fully known from the source, so the whole expression is refused.
        if (expression[i] != '"')
            return std::nullopt;

        auto end = SkipLiteral (expression, i);
        // end is one past the closing quote, so the body starts at i + 1 and is end - i - 2 long:
        // for "ab" at 0, end is 4 and the length is 2. Adjacent literals are appended to one text,
        // as the compiler joins them.
        auto body = juce::String::fromUTF8 (expression.data() + i + 1, (int) (end - i - 2));
        text << body.replace ("\\\"", "\"").replace ("\\n", "\n").replace ("\\\\", "\\");
        i = end;
        any = true;
    }

    // A blank expression contains no literal and must not pass for an empty key.
    if (! any)
        return std::nullopt;

    return text;
}

/** The keys an argument names: a literal, or each literal branch of a conditional expression. */
void CollectKeys (std::string expression, juce::StringArray& keys)
{
    // Taken by value because the brackets are peeled off this copy. Keys are appended to the
    // caller's list, and an expression that is neither a literal nor a choice, such as a plain
    // variable, adds nothing.
    expression = juce::String (expression).trim().toStdString();

    // A bracketed whole: look inside.
    while (expression.size() > 1 && expression.front() == '(')
    {
        // CallArguments reads the bracketed expression like a call's argument list, which gives
        // the inside already trimmed.
        auto inner = CallArguments (expression, 0);

        // The first bracket must also close at the very end. In (a) ? "x" : "y" it closes after a,
        // so peeling it would lose both branches.
        if (inner.size() != 1 || BracketEnd (expression, 0) != expression.size())
            break;

        expression = inner[0];
    }

    if (auto literal = LiteralText (expression))
    {
        keys.add (*literal);
        return;
    }

    // cond ? a : b at the top level; a "::" is a scope, not a branch.
    int depth = 0;
    // The position of the first top-level question mark; npos until one is seen, which also keeps
    // an earlier colon from counting as a branch.
    size_t question = std::string::npos;

    for (size_t i = 0; i < expression.size();)
    {
        auto c = expression[i];

        if (c == '"' || c == '\'')
        {
            i = SkipLiteral (expression, i);
            continue;
        }

        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (depth == 0 && c == '?' && question == std::string::npos)
            question = i;
        else if (depth == 0 && c == ':' && question != std::string::npos && expression[i + 1] != ':' &&
                 expression[i - 1] != ':')
        {
            // Each branch is collected by the same rules, so a ? "x" : b ? "y" : "z" gives x, then
            // splits the rest into y and z. The condition is left out: a literal compared there is
            // not a key.
            CollectKeys (expression.substr (question + 1, i - question - 1), keys);
            CollectKeys (expression.substr (i + 1), keys);
            return;
        }

        ++i;
    }
}

/** Every literal key the sources hand to the translator, with the file and line it is on. */
juce::StringPairArray LiteralKeysInSources()
{
    // Maps a key to the place it was found. A key found again keeps one entry, with the latest
    // place.
    juce::StringPairArray found;
    auto sources = juce::File (KORVALE_TEST_SOURCE_DIR).getSiblingFile ("src");

    for (auto& file : sources.findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
    {
        // Comments go first, so that a call inside one does not count as a use of its key.
        auto text = WithoutComments (file.loadFileAsString().toStdString());

        for (auto& sink : keySinks)
        {
            const std::string name (sink.name);

            for (auto at = text.find (name); at != std::string::npos; at = text.find (name, at + 1))
            {
                // Refuses a name that is the tail of a longer one, such as translate in
                // retranslate. The longer names that begin with it, such as translateAll, fail at
                // the bracket test below.
                if (at > 0 && IsIdentifierChar (text[at - 1]))
                    continue;

                auto open = at + name.size();

                while (open < text.size() && text[open] == ' ')
                    ++open;

                if (open >= text.size() || text[open] != '(')
                    continue;

                // A declaration or definition of the function gets here as well, but its
                // parameters are not literals, so CollectKeys finds nothing in them.
                auto arguments = CallArguments (text, open);
                auto line = (int) std::count (text.begin(), text.begin() + (long) at, '\n') + 1;
                auto where = file.getFileName() + ":" + juce::String (line);

                for (auto index : sink.keyArguments)
                {
                    // A call may pass fewer arguments than the table lists, for example when the
                    // later ones have defaults.
                    if ((size_t) index >= arguments.size())
                        continue;

                    juce::StringArray keys;
                    CollectKeys (arguments[(size_t) index], keys);

                    for (auto& key : keys)
                    {
                        if (sink.endings.empty())
                            found.set (key, where);

                        // Adds one key per ending: "move control" gives "move control.1" and "move
                        // control.multi", while the key without an ending is not recorded.
                        for (auto* ending : sink.endings)
                            found.set (key + ending, where);
                    }
                }
            }
        }
    }

    return found;
}

// The variables in which the sources keep a key before they translate it.
const char* const keyVariables[] = { "alertKey", "titleKey", "bodyKey", "messageKey", "undoKey" };

/** Keys given to a key variable as a literal or a choice of literals. An undo key takes the
    endings the undo-name helper adds. */
void AddKeysHeldInVariables (juce::StringPairArray& found)
{
    // Complements LiteralKeysInSources: a call that passes a variable shows no literal there, so
    // the literals are picked up where the variable is set. Both fill the same map.
    auto sources = juce::File (KORVALE_TEST_SOURCE_DIR).getSiblingFile ("src");

    for (auto& file : sources.findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
    {
        auto text = WithoutComments (file.loadFileAsString().toStdString());

        for (const std::string name : keyVariables)
        {
            for (auto at = text.find (name); at != std::string::npos; at = text.find (name, at + 1))
            {
                auto next = at + name.size();

                // The name must be a whole word on both sides. text[next] may be read at the very
                // end, where std::string gives a null character, which is no identifier character.
                if ((at > 0 && IsIdentifierChar (text[at - 1])) || IsIdentifierChar (text[next]))
                    continue;

                while (next < text.size() && text[next] == ' ')
                    ++next;

                // Lets an assignment or initialiser through, but not a comparison with ==.
                if (next + 1 >= text.size() || text[next] != '=' || text[next + 1] == '=')
                    continue;

                juce::StringArray keys;
                // Takes what lies between the equals sign and the semicolon. In titleKey = "a";
                // the sign is at 9 and the semicolon at 14, so 4 characters are taken from 10: a
                // space and the literal.
                CollectKeys (text.substr (next + 1, text.find (';', next) - next - 1), keys);
                auto line = (int) std::count (text.begin(), text.begin() + (long) at, '\n') + 1;
                auto where = file.getFileName() + ":" + juce::String (line);

                for (auto& key : keys)
                {
                    if (name == "undoKey")
                    {
                        found.set (key + ".1", where);
                        found.set (key + ".multi", where);
                    }
                    else
                    {
                        found.set (key, where);
                    }
                }
            }
        }
    }
}

// The fixture offers two kinds of check: by key, through the mappings, where the key is known, and
// by shown text, through ExpectShipped, where only the translated result can be seen.
class StringsFileTest : public MainInterfaceTest
{
protected:
    /** The shipped texts; a text the translator gives back is one of them unless its key is missing. */
    juce::StringArray ShippedTexts() const { return strings.getMappings().getAllValues(); }

    // Compares the whole text, so numbers and texts that come from elsewhere would fail; callers
    // filter those out first. The expectation does not stop the test, so one run reports all the
    // missing texts.
    void ExpectShipped (const juce::String& shown, const juce::String& where) const
    {
        EXPECT_TRUE (ShippedTexts().contains (shown)) << where << " shows \"" << shown << "\", a key without a text";
    }

    // The false makes keys case-sensitive. If the file cannot be read, its text is empty and there
    // are no mappings, so the lookups fail rather than pass unnoticed.
    juce::LocalisedStrings strings{
        PlatformPaths::GetShippedDataFolder().getChildFile ("english.mds").loadFileAsString(), false
    };
};
} // namespace

TEST_F (StringsFileTest, EveryLiteralKeyOfTheSourcesHasAText)
{
    auto keys = LiteralKeysInSources();
    AddKeysHeldInVariables (keys);
    // Must stop the test: with no keys, the loop below would check nothing and pass.
    ASSERT_GT (keys.size(), 150) << "the sources were not found";
    // Samples that show the collectors still work; the .multi one matches an ending they add to
    // undo keys.
    EXPECT_TRUE (keys.containsKey ("open failed body"));
    EXPECT_TRUE (keys.containsKey ("move control.multi"));
    EXPECT_TRUE (keys.containsKey ("sourceImportError.order"));

    const auto& mappings = strings.getMappings();

    for (auto& key : keys.getAllKeys())
        EXPECT_TRUE (mappings.containsKey (key)) << "\"" << key << "\" (" << keys[key] << ") has no text";
}

TEST_F (StringsFileTest, KeysFromTablesHaveTextsWhereTheDesignerShowsThem)
{
    // These keys come from tables at run time, so they are asked for directly instead of being
    // searched for in the source text.
    for (auto& kind : GetAllControlKinds())
        EXPECT_TRUE (strings.getMappings().containsKey (kind.typeNameKey)) << kind.typeNameKey;

    for (auto& key : CEditableModule::GetModuleTypeKeys())
        EXPECT_TRUE (strings.getMappings().containsKey (key)) << key;

    // The designer and a client instance, with the shipped file installed as it is at start-up.
    for (auto* commandLine : { "", "NON_DEBUG_CLIENT3" })
    {
        CMainInterface mi (commandLine);
        juce::Array<juce::CommandID> commands;
        mi.getAllCommands (commands);

        for (auto id : commands)
        {
            juce::ApplicationCommandInfo info (id);
            mi.getCommandInfo (id, info);

            // Skips 13001 to 13016: 13000 and 13017 would still be checked.
            if (id <= 13000 || id > 13016) // the voice counts are numbers
                ExpectShipped (info.shortName, "command " + juce::String (id));
        }

        CMainMenuBarModel menus (&mi);

        for (auto& title : menus.getMenuBarNames())
            ExpectShipped (title, "the menu bar");

        // Called before the loop, which goes through the catalog's groups.
        mi.LoadModulesCatalog();

        for (auto& group : *mi.GetModulesCatalog())
            ExpectShipped (group.title, "the Modules menu");

        // The casts give the braced list a single element type, which the loop needs. A pane that
        // is null for this command line is skipped.
        for (auto* pane :
             { (CBasePane*) mi.GetControlsPane(), (CBasePane*) mi.GetDesignPane(), (CBasePane*) mi.GetPropertiesPane(),
               (CBasePane*) mi.GetSourceCodePane(), (CBasePane*) mi.GetOutputPane() })
            if (pane != nullptr)
                ExpectShipped (pane->GetTitleBar().titleText, "a pane title");

        if (auto* palette = mi.GetControlsPane())
            for (auto* row : palette->GetList().GetModel()->rows)
                ExpectShipped (row->text, "the control palette");

        if (auto* module = mi.GetModule())
            ExpectShipped (module->moduleTree.getProperty (CEditableModule::idModuleName).toString(),
                           "a new module's name");
    }

    // The menus in the states that give them other items.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (strings));
    // Stands in for the main interface, so that build states and client flags can be set directly
    // instead of being reached by real work.
    MenuStateHub hub;
    hub.maximised = true;
    hub.debugging = true;
    CMainMenuBarModel designerMenus (&hub);

    for (int state = 0; state <= 2; ++state)
    {
        // Set before UpdateMenus, which takes no arguments and so has to find the new state in the
        // hub.
        hub.buildState = state;
        designerMenus.UpdateMenus();

        for (int index = 0; index < 6; ++index)
        {
            for (auto& entry : Entries (designerMenus.getMenuForIndex (index, {})))
            {
                if (entry.separator || entry.id == CommandIDs::undo || entry.id == CommandIDs::redo ||
                    entry.id == CommandIDs::unzoom)
                    continue;

                // Covers the titles of submenus too, since they are entries of this menu.
                ExpectShipped (entry.text, "menu item " + juce::String (entry.id));

                // Goes one level down and leaves out ids from recentProject upwards.
                if (entry.subMenu != nullptr)
                    for (auto& item : Entries (*entry.subMenu))
                        if (! item.separator && item.id < CommandIDs::recentProject)
                            ExpectShipped (item.text, "menu item " + juce::String (item.id));
            }
        }
    }

    hub.client = true;

    // Waiting for login, downloading, and neither; the two are not tried together. The hub still
    // has its maximised and debugging flags set, and buildState is 2 from the last pass above.
    for (auto [waiting, downloading] : { std::pair (true, false), std::pair (false, true), std::pair (false, false) })
    {
        hub.waitingForLogin = waiting;
        hub.downloading = downloading;
        // Built anew in each pass, after the flags are set, so the menus are made for that state
        // without a call to UpdateMenus.
        CMainMenuBarModel clientMenus (&hub);

        // Entries reads the top level of each menu, so items inside submenus are not visited here.
        for (auto* menu : clientMenus.GetMenuList())
            for (auto& entry : Entries (*menu))
                if (! entry.separator && entry.id != CommandIDs::undo && entry.id != CommandIDs::redo &&
                    entry.id != CommandIDs::unzoom && entry.id <= CommandIDs::polyphony)
                    ExpectShipped (entry.text, "client menu item " + juce::String (entry.id));
    }

    // setCurrentMappings owns what it is given, which is why a copy of the fixture's strings was
    // installed. Passing null deletes that copy and leaves no translations behind for later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// The framework's own windows (file choosers, boxes, text fields, combo boxes) translate their words
// with the same strings file: a key of the designer's that is one of those words changes them all.
TEST_F (StringsFileTest, TheFrameworksOwnWindowsKeepTheirWords)
{
    const char* frameworkWords[] = { "Open",
                                     "Save",
                                     "Cancel",
                                     "OK",
                                     "Yes",
                                     "No",
                                     "Choose",
                                     "file:",
                                     "Go up to parent directory",
                                     "New Folder",
                                     "Create Folder",
                                     "Please enter the name for the folder",
                                     "Couldn't create the folder!",
                                     "File already exists",
                                     "There's already a file called: FLNM",
                                     "Are you sure you want to overwrite it?",
                                     "Overwrite",
                                     "Home folder",
                                     "Documents",
                                     "Desktop",
                                     "Pictures",
                                     "Music",
                                     "Cut",
                                     "Copy",
                                     "Paste",
                                     "Delete",
                                     "Select All",
                                     "Undo",
                                     "Redo",
                                     "(no choices)" };

    // translate gives back the word itself when there is no such key, so a word passes if it is
    // absent from the file or mapped to exactly itself.
    for (auto* word : frameworkWords)
        EXPECT_EQ (strings.translate (word), word)
            << "the strings file gives the framework's \"" << word << "\" a text of its own";
}

TEST_F (StringsFileTest, EveryHelpTextOfTheLibraryIsShipped)
{
    CMainInterface mi ("");
    auto* source = mi.GetSourceCodePane();
    ASSERT_NE (source, nullptr);
    auto* root = source->GetFunctionsPane()->GetLibraryArea().GetRootItem();
    ASSERT_NE (root, nullptr);

    // Counts the functions whose tooltips were checked, so that an empty or barely filled tree
    // cannot pass.
    int functions = 0;

    // Branches fill their nodes as they are opened.
    std::function<void (juce::TreeViewItem&)> openAll = [&openAll] (juce::TreeViewItem& item)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            // Opened before the recursion, because its children may not exist until then.
            item.getSubItem (i)->setOpen (true);
            openAll (*item.getSubItem (i));
        }
    };
    // Has to run before visit, which opens nothing itself and would miss the nodes of closed
    // branches.
    openAll (*root);

    // A function's or constant's tooltip is its declaration, a line feed and its help text; a
    // class's is its text alone.
    std::function<void (juce::TreeViewItem&, const juce::String&)> visit =
        [&] (juce::TreeViewItem& item, const juce::String& path)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            auto* row = dynamic_cast<CValueTreeItem*> (item.getSubItem (i));
            // A failed ASSERT returns from this lambda alone, which therefore must return void;
            // the callers further up carry on with their other branches.
            ASSERT_NE (row, nullptr);
            const auto node = row->GetNode();
            const auto where = path + "/" + node["name"].toString();
            const auto tooltip = node["tooltip"].toString();

            if (tooltip.isNotEmpty())
            {
                // Cuts at the first line feed, so help text of several lines stays whole: "Foo
                // (a)\nOne\nTwo" gives "One\nTwo".
                const auto help =
                    tooltip.containsChar ('\n') ? tooltip.fromFirstOccurrenceOf ("\n", false, false) : tooltip;
                // Fails when a declaration is followed by a line feed and nothing more. The
                // shipped check is then skipped, so the same gap is not reported twice.
                EXPECT_TRUE (help.isNotEmpty()) << where << " has no help text";

                if (help.isNotEmpty())
                    ExpectShipped (help, where);

                if (node.hasProperty ("functionID"))
                    ++functions;
            }

            // Outside the tooltip test, so that a branch without a tooltip of its own still has
            // its children checked.
            visit (*row, where);
        }
    };

    visit (*root, {});
    EXPECT_GT (functions, 190);
}
