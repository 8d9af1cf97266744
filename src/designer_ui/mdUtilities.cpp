/*
 * Holds the designer's helpers for Java names and string text, number fields, file names,
 * extra-file records, editor columns, JNI signatures and component bounds. The record functions
 * form a chain: MakeExtraFileRecord stores a file's time, paths and bytes,
 * GetLocalFileNameFromValueTreeExtraFile finds the file again below the projects folder, and
 * RefreshExtraFileValueTreeIfFileIsNewer uses that lookup and SaveFileToValueTree to renew the
 * bytes. They share the property names of TExtraFileRecord. Of the text checks, only
 * IsValidPackageName tells the user what is wrong; the others just return a result.
 */
#include "mdUtilities.h"

#include "core/JavaTokenizerFunctions.h"
#include "core/BoundedFile.h"
#include "components/SkinObj.h"
#include "host_ui/DialogLayer.h"
#include "core/ValueTreeDataCheck.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

namespace
{
// Plain ranges are used, so accented letters and other alphabets do not count as letters here.
bool IsAsciiLetter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool IsJavaReservedWord (const juce::String& word)
{
    // A lone underscore has been a keyword since Java 9, so javac 17 refuses it as a name;
    // the code editor's keyword table (which colours the text) does not list it.
    return word == "_" || JavaTokenizerFunctions::isReservedKeyword (word.toUTF8(), word.length());
}

// The result is false in every case, so a check can show its message and fail in a single return
// statement. The word takes the place of %WORD% in the translated body.
bool RefusePackageName (const char* titleKey, const char* bodyKey, const juce::String& word = {})
{
    auto body = juce::translate (bodyKey);

    if (word.isNotEmpty())
        body = body.replace ("%WORD%", word);

    DialogLayer::ShowModal (DialogLayer::MakeMessageBox (DialogLayer::Icon::info, juce::translate (titleKey), body,
                                                         { juce::translate ("OK") }));
    return false;
}

// JUCE asserts in a debug build when a File is made from a relative path. Such text, empty text
// included, gives an empty File instead, which later tests report as not existing.
juce::File FileFromPath (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    return juce::File (path);
}
} // namespace

//==============================================================================
bool IsValidJavaVariableName (const juce::String& text)
{
    if (text.isEmpty())
        return false;

    auto p = text.getCharPointer();
    auto first = p.getAndAdvance();

    // The first character is judged alone because a digit may not start a name: a1 passes and 1a
    // does not.
    if (! (IsAsciiLetter (first) || first == '_' || first == '$'))
        return false;

    while (! p.isEmpty())
    {
        auto c = p.getAndAdvance();

        if (! (IsAsciiLetter (c) || IsAsciiDigit (c) || c == '_' || c == '$'))
            return false;
    }

    // A word such as class gets through all the character tests and is refused only here.
    return ! IsJavaReservedWord (text);
}

// Makes the text fit to stand between the quotes of a Java string literal; the quotes themselves
// are not added. Characters beyond ASCII go through unchanged, so the source must be written in an
// encoding that can hold them.
juce::String EscapeJavaStringText (const juce::String& text)
{
    juce::String escaped;
    escaped.preallocateBytes (text.getNumBytesAsUTF8() + 8);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        switch (c)
        {
            case '\\':
                escaped << "\\\\";
                break;
            case '"':
                escaped << "\\\"";
                break;
            case '\n':
                escaped << "\\n";
                break;
            case '\r':
                escaped << "\\r";
                break;
            case '\t':
                escaped << "\\t";
                break;
            // All three octal digits are written even when the first are zero, so a digit that
            // follows in the text is not taken into the escape: character 1 followed by the digit
            // 7 becomes \0017. Character 0x7f becomes \177.
            default:
                // Octal, never \uXXXX: javac turns Unicode escapes into characters before it reads
                // the literal, so an escaped line break would still end the line.
                if (c < 0x20 || c == 0x7f)
                    escaped << "\\" << (juce::juce_wchar) ('0' + ((c >> 6) & 7))
                            << (juce::juce_wchar) ('0' + ((c >> 3) & 7)) << (juce::juce_wchar) ('0' + (c & 7));
                else
                    escaped << c;
        }
    }

    return escaped;
}

// The tests stop at the first failure, so the user sees one message at most. Their order matters,
// since the later ones rely on what the earlier ones have ruled out. The last parameter has no
// effect.
bool IsValidPackageName (const juce::String& name, bool allowUpperCase, bool)
{
    if (name.isEmpty())
        return RefusePackageName ("emptyPackage.title", "emptyPackage.body");

    if (name.contains (".."))
        return RefusePackageName ("package.periods.title", "package.periods.body");

    juce::String allowed ("_.0123456789abcdefghijklmnopqrstuvwxyz");

    if (allowUpperCase)
        allowed << "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    if (! name.containsOnly (allowed))
        return RefusePackageName ("package.invalidChar.title", "package.invalidChar.body");

    if (name.startsWithChar ('.') || name.endsWithChar ('.'))
        return RefusePackageName ("package.badPeriod.title", "package.badPeriod.body");

    // Double periods and periods at either end have been refused by now, so no part is empty and
    // part[0] is a real character.
    auto parts = juce::StringArray::fromTokens (name, ".", {});

    for (auto& part : parts)
        if (IsAsciiDigit (part[0]))
            return RefusePackageName ("package.startNumber.title", "package.startNumber.body");

    // Passes the part along so that the message can name it: com.class.app is refused because of
    // class.
    for (auto& part : parts)
        if (IsJavaReservedWord (part))
            return RefusePackageName ("package.keyword.title", "package.keyword.body", part);

    return true;
}

// Looks only at the form of the text. Zero passes as well, and digits alone pass at any length,
// because no value is worked out.
bool StringIsPositiveNumber (const juce::String& text)
{
    auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return false;

    if (trimmed.containsOnly ("0123456789"))
        return true;

    // Only a small e is taken, without a sign after it: 1.5e3 passes, while 1E3 and 1e-3 do not.
    if (! trimmed.containsOnly (".0123456789e"))
        return false;

    int numPoints = 0, numExponents = 0;

    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        numPoints += *p == '.' ? 1 : 0;
        numExponents += *p == 'e' ? 1 : 0;
    }

    auto last = trimmed.getLastCharacter();
    // A point may start the text but not end it, so .5 passes and 5. does not.
    return numPoints <= 1 && numExponents <= 1 && last != '.' && last != 'e';
}

// Takes off one sign at most, so --5 still holds a minus and fails. A sign by itself leaves an
// empty text, which fails too.
bool StringIsNumber (const juce::String& text)
{
    auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return false;

    if (trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+'))
        trimmed = trimmed.substring (1);

    return StringIsPositiveNumber (trimmed);
}

// Accepts a whole number from 0 to the largest int, with no sign; blanks around it are ignored.
bool IsValidNumberOfKnobSteps (const juce::String& text)
{
    auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789"))
        return false;

    juce::int64 value = 0;

    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        value = value * 10 + (*p - '0');

        // Testing after every digit keeps the sum itself from overflowing: value is at most
        // 2147483647 before a step, so the step gives at most 21474836479, which fits in 64 bits.
        // The text 2147483648 is refused.
        if (value > std::numeric_limits<int>::max())
            return false;
    }

    return true;
}

// A path with a backslash in it is refused before the disk is touched, and a relative one gives
// false through FileFromPath.
bool IsExistingFile (const juce::String& path)
{
    if (path.containsChar ('\\'))
        return false;

    return FileFromPath (path).existsAsFile();
}

juce::String CreateLegalFileName (const juce::String& name)
{
    static const juce::juce_wchar escapedCharacters[] = { '"', '#', '@', ',', ';', ':',  '<',
                                                          '>', '*', '^', '|', '?', '\\', '/' };
    auto result = name;

    // Each character becomes its decimal code between ampersands, so a:b turns into a&58&b. The
    // replacement holds only ampersands and digits, none of which are in the table, so a later
    // pass cannot change what an earlier one wrote.
    for (auto c : escapedCharacters)
        result = result.replace (juce::String::charToString (c), "&" + juce::String ((int) c) + "&");

    // A leading tilde would make the framework read the name as a home folder.
    if (result.startsWithChar ('~'))
        result = "&126&" + result.substring (1);

    // Blanks are a legal name; everything else must also be one that stays in its folder
    // ("." and ".." come back empty, control characters are replaced).
    if (result.trim().isEmpty())
        return result;

    return PlatformPaths::MakeLegalFileName (result);
}

//==============================================================================
const juce::Identifier TExtraFileRecord::fileName ("extra-file file name");
// These strings are the property names inside the records, so a changed string would no longer
// match records made before the change.
const juce::Identifier TExtraFileRecord::windowsAbsPath ("extra-file windows abs path");
const juce::Identifier TExtraFileRecord::macAbsPath ("extra-file mac abs path");
const juce::Identifier TExtraFileRecord::windowsRelativePath ("extra-file windows relative path");
const juce::Identifier TExtraFileRecord::macRelativePath ("extra-file mac relative path");
// Held as ISO 8601 text and turned back into milliseconds for comparing.
const juce::Identifier TExtraFileRecord::lastWriteTime ("extra-file last write time");
// GetExtraFileUuid spells this name out as a literal, so the two must be changed together.
const juce::Identifier TExtraFileRecord::uuid ("extra-file UUID");
const juce::Identifier TExtraFileRecord::buffer ("extra-file buffer");
const juce::Identifier TExtraFileRecord::size ("extra-file size");
const juce::Identifier TExtraFileRecord::resType ("extra-file restype");

// Stores the file's bytes as one binary property. If the read fails or the file is empty, the
// reason is logged, the tree keeps its old value and the result is false.
bool SaveFileToValueTree (const juce::String& path, juce::ValueTree& tree, const juce::Identifier& property,
                          juce::UndoManager* undo)
{
    auto file = FileFromPath (path);

    juce::MemoryBlock data;

    // An empty file counts as a failure although the read itself succeeded; the log line then
    // carries no error text.
    if (auto read = BoundedFile::Read (file, maxSavedFileBytes, data); read.failed() || data.isEmpty())
    {
        WriteLogLine ("Could not read the whole of " + file.getFullPathName() +
                      (read.failed() ? ": " + read.getErrorMessage() : juce::String()));
        return false;
    }

    tree.setProperty (property, juce::var (std::move (data)), undo);
    return true;
}

juce::ValueTree MakeExtraFileRecord (const juce::File& file, const juce::String& projectsFolder, juce::Uuid id)
{
    using R = TExtraFileRecord;
    // The file name is the tree's type as well as a property, and a tree type may not be empty, so
    // the file must have a name.
    juce::ValueTree record (file.getFileName());
    record.setProperty (R::fileName, file.getFileName(), nullptr);
    // The path properties are created empty first, so a record has all four of them. Only the mac
    // ones are filled in below.
    record.setProperty (R::windowsAbsPath, juce::String(), nullptr);
    record.setProperty (R::macAbsPath, juce::String(), nullptr);
    record.setProperty (R::windowsRelativePath, juce::String(), nullptr);
    record.setProperty (R::macRelativePath, juce::String(), nullptr);
    // The time is taken before the bytes are read. A write that falls in between leaves the record
    // with the older time, so a later refresh picks it up.
    record.setProperty (R::lastWriteTime, file.getLastModificationTime().toISO8601 (true), nullptr);
    record.setProperty (R::uuid, id.toString(), nullptr);
    // The result is not passed on: a file that cannot be read still gives a record, but one
    // without the buffer property.
    SaveFileToValueTree (file.getFullPathName(), record, R::buffer, nullptr);
    record.setProperty (R::macAbsPath, file.getFullPathName(), nullptr);

    if (projectsFolder.isNotEmpty())
    {
        auto relative = file.getRelativePathFrom (juce::File (projectsFolder));

        // getRelativePathFrom can hand back the full path when no relative one exists, and that
        // must not be stored as relative.
        if (relative.isNotEmpty() && ! relative.equalsIgnoreCase (file.getFullPathName()))
            record.setProperty (R::macRelativePath, relative, nullptr);
    }

    return record;
}

// Tries the absolute path, then the mac relative one, then the Windows relative one, and returns
// the first that is an existing file below the base folder. The result is empty if none of them
// is.
juce::String GetLocalFileNameFromValueTreeExtraFile (const juce::ValueTree& record, const juce::String& baseFolder)
{
    auto macAbsPath = record[TExtraFileRecord::macAbsPath].toString();
    auto macRelativePath = record[TExtraFileRecord::macRelativePath].toString();
    // Backslashes become slashes, so samples\kick.wav can be looked up here as samples/kick.wav.
    auto windowsRelativePath = record[TExtraFileRecord::windowsRelativePath].toString().replaceCharacter ('\\', '/');

    // Records come from project files that may have been made anywhere: only files inside
    // the projects folder, the place the user chose, are ever looked at.
    auto base = FileFromPath (baseFolder);

    // With no usable base folder there is nothing a file could be inside of, so the search ends
    // before any path is tried.
    if (base == juce::File())
        return {};

    auto isExistingFileInBase = [&base] (const juce::File& file)
    { return file != juce::File() && file.isAChildOf (base) && file.existsAsFile(); };

    if (macAbsPath.isNotEmpty())
    {
        auto file = FileFromPath (macAbsPath);

        if (isExistingFileInBase (file))
            return file.getFullPathName();

        // Only a file that does exist outside the folder is logged; a path that is merely absent
        // on this machine passes silently. The relative paths are tried in both cases.
        if (file.existsAsFile() && ! file.isAChildOf (base))
            WriteLogLine ("Extra file outside the projects folder not used: " + macAbsPath);
    }

    for (auto& relativePath : { macRelativePath, windowsRelativePath })
    {
        if (relativePath.isEmpty())
            continue;

        auto file = PlatformPaths::GetConfinedChild (base, relativePath);

        // The confined path goes through the same test as the absolute one, which also turns away
        // an empty File.
        if (isExistingFileInBase (file))
            return file.getFullPathName();
    }

    return {};
}

// Returns true only when the record has received new bytes and a new time. A record lacking either
// property, a file that cannot be found and a failed read all leave it as it was.
bool RefreshExtraFileValueTreeIfFileIsNewer (juce::ValueTree& record, const juce::String& baseFolder)
{
    if (! record.isValid() || ! record.hasProperty (TExtraFileRecord::lastWriteTime) ||
        ! record.hasProperty (TExtraFileRecord::buffer))
        return false;

    // Text that cannot be read as a time gives 0 milliseconds, so almost any file then counts as
    // newer.
    auto stored = juce::Time::fromISO8601 (record[TExtraFileRecord::lastWriteTime].toString()).toMilliseconds();
    auto local = GetLocalFileNameFromValueTreeExtraFile (record, baseFolder);

    if (local.isEmpty())
        return false;

    auto modified = juce::File (local).getLastModificationTime().toMilliseconds();

    // Equal times mean unchanged, so a record just made from a file is not read again.
    if (modified <= stored)
        return false;

    // The time moves on only with the bytes, so a file that could not be read is tried again.
    if (! SaveFileToValueTree (local, record, TExtraFileRecord::buffer, nullptr))
        return false;

    // Stores the time taken before the read, so a write during the read makes the file count as
    // newer at the next call.
    record.setProperty (TExtraFileRecord::lastWriteTime, juce::Time (modified).toISO8601 (true), nullptr);
    return true;
}

//==============================================================================
int IndexToColumn (int index, const juce::String& line, int tabSize)
{
    if (index >= line.length())
    {
        int numTabs = 0;

        for (auto p = line.getCharPointer(); ! p.isEmpty(); ++p)
            numTabs += *p == '\t' ? 1 : 0;

        // Each tab adds tabSize - 1 to the index. For a tab followed by ab, index 3 and a tabSize
        // of 4 this gives 3 + 3 = 6.
        return index + (tabSize - 1) * numTabs;
    }

    if (index < 1)
        return 0;

    int column = 0;
    auto p = line.getCharPointer();

    for (int i = 0; i < index; ++i)
    {
        // A tab moves on to the next multiple of tabSize: with 4, column 5 becomes 4 + 1 * 4 = 8,
        // and column 4 becomes 8 too. The test for zero guards the division.
        if (p.getAndAdvance() == '\t')
            column = tabSize == 0 ? 0 : tabSize + (column / tabSize) * tabSize;
        else
            ++column;
    }

    return column;
}

juce::String TranslateJNIToType (const juce::String& signature)
{
    // Array dimensions are counted rather than recursed into, so no signature can run deep.
    int numDimensions = 0;
    auto p = signature.getCharPointer();

    while (*p == '[')
    {
        ++numDimensions;
        ++p;
    }

    const juce::String element (p);
    juce::String result;

    if (element == "Z")
        result = "boolean";
    else if (element == "B")
        result = "byte";
    else if (element == "C")
        result = "char";
    else if (element == "S")
        result = "short";
    else if (element == "I")
        result = "int";
    else if (element == "J")
        result = "long";
    else if (element == "F")
        result = "float";
    else if (element == "D")
        result = "double";
    else if (element == "V")
        result = "void";
    else if (element.startsWithChar ('L') && element.endsWithChar (';'))
        result = element.substring (1, element.length() - 1).replaceCharacter ('/', '.');

    for (int i = 0; i < numDimensions; ++i)
        result << "[]";

    return result;
}

// Works with or without the closing semicolon and the leading L: both Ljava/util/List; and
// java/util/List give java.util.List.
juce::String GetFullyQualifiedName (const juce::String& objectSignature)
{
    auto name = objectSignature.trimCharactersAtEnd (";");

    if (name.startsWithChar ('L'))
        name = name.substring (1);

    return name.replaceCharacter ('/', '.');
}

bool IsFixedWidthFont (const juce::Font& font)
{
    static const char* const others = "BCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "abcdefghijklmnopqrstuvwxyz"
                                      "0123456789"
                                      "=.,/\\:;&!<>?{}[]*%|'\"";
    // A is the yardstick and is therefore missing from the list above. The widths are compared
    // exactly, and the first character that differs settles the answer.
    auto width = font.getStringWidthFloat ("A");

    for (auto p = others; *p != 0; ++p)
        if (font.getStringWidthFloat (juce::String::charToString ((juce::juce_wchar) *p)) != width)
            return false;

    return true;
}

// Finds the smallest rectangle around the visible children, cut to the component's own area. While
// no child has counted, the four edges are -1, so a component without any gives position -1, -1
// and a size of 1 x 1. The second parameter has no effect.
juce::Rectangle<int> GetBoundingRectOfComponentsChildren (const juce::Component& component, bool)
{
    auto width = component.getWidth();
    auto height = component.getHeight();
    int left = -1, top = -1, lastColumn = -1, lastRow = -1;

    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        auto* child = component.getChildComponent (i);

        if (child == nullptr || ! child->isVisible())
            continue;

        auto bounds = child->getBounds();
        auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

        if (w <= 0 || h <= 0 || x >= width || x + w < 0 || y >= height || y + h < 0)
            continue;

        auto childLeft = juce::jmax (x, 0);
        auto childTop = juce::jmax (y, 0);

        left = left < 0 ? childLeft : juce::jmin (left, childLeft);
        top = top < 0 ? childTop : juce::jmin (top, childTop);
        // The last column and row are inclusive, hence the + 1 in the returned size: a child at x
        // 10 with width 20 ends at column 29, and 29 - 10 + 1 is 20 again.
        lastColumn = juce::jmax (lastColumn, juce::jmin (x + w - 1, width - 1));
        lastRow = juce::jmax (lastRow, juce::jmin (y + h - 1, height - 1));
    }

    return { left, top, lastColumn - left + 1, lastRow - top + 1 };
}

void AddPointerToValueTree (void* pointer, juce::ValueTree& tree, const juce::String& name, juce::UndoManager* undo)
{
    static_assert (sizeof (void*) <= sizeof (juce::uint64), "a pointer must fit the 8-byte block");

    // Widening to 64 bits makes the block 8 bytes long on 32-bit builds too. The bytes are a bare
    // address in the machine's own order: they mean something only while this process runs, and
    // they do not keep the object alive.
    auto value = (juce::uint64) reinterpret_cast<juce::pointer_sized_uint> (pointer);
    tree.setProperty (name, juce::var (juce::MemoryBlock (&value, sizeof (value))), undo);
}

void ReadValueTreeFromMemoryBlock (juce::ValueTree& tree, const juce::MemoryBlock& data)
{
    // Points the caller's tree at the newly read one; the node it referred to before is not
    // edited.
    tree = ValueTreeDataCheck::Read (data.getData(), data.getSize());
}

//==============================================================================
bool TLoadedSkin::operator<(const TLoadedSkin& other) const
{
    // Testing the other side first makes two empty entries equal, as a sort requires, and puts
    // empty entries ahead of named ones. Names that differ only in case count as equal as well.
    if (other.skin == nullptr)
        return false;

    if (skin == nullptr)
        return true;

    return skin->skinName.compareIgnoreCase (other.skin->skinName) < 0;
}

juce::Uuid GetExtraFileUuid (const juce::ValueTree& record)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (record.getProperty ("extra-file UUID").toString());
    // The Uuid constructor reads exactly 16 bytes, so shorter data is filled up with zeros and
    // longer data is cut. A record without the property gives the null UUID.
    bytes.setSize (16, true);
    return juce::Uuid (static_cast<const juce::uint8*> (bytes.getData()));
}
