/*
 * Splits delimited text into rows of strings and turns function description files into tree nodes.
 * Open loads the whole file, then calls LoadNextLine repeatedly with one shared position; each
 * call cuts a line at the separators outside quotes, and GetFieldText drops the outer quotes. The
 * reader owns the rows, and lookups outside the table return one shared empty string.
 * LoadOverridableFunctionsFile uses a temporary reader and copies the fields by fixed position.
 */
#include "csvReader.h"

#include "core/BoundedText.h"

namespace
{
// Far above any API description the designer ships.
constexpr size_t maxFileBytes = (size_t) 64 << 20;

bool IsLineBreak (juce::juce_wchar c)
{
    return c == '\r' || c == '\n';
}

/** The text of the field [start, end): a quote that begins or ends it is dropped. A field
    that begins with the quote but does not end with one takes the character that ended it. */
juce::String GetFieldText (const juce::juce_wchar* text, int start, int end, int length, juce::juce_wchar quote)
{
    auto from = start;
    auto to = end;

    if (quote != 0 && end > start)
    {
        auto firstIsQuote = text[start] == quote;
        auto lastIsQuote = text[end - 1] == quote;

        if (firstIsQuote)
            ++from;

        // The jmax covers a field that is a lone quote: with start 4 and end 5, from is already 5,
        // and to must not fall to 4.
        if (lastIsQuote)
            to = juce::jmax (from, to - 1);
        else if (firstIsQuote && end < length)
            ++to;
    }

    return juce::String (juce::CharPointer_UTF32 (text + from), juce::CharPointer_UTF32 (text + to));
}
} // namespace

bool CCSVReader::LoadNextLine (const juce::juce_wchar* text, int& position, juce::juce_wchar separator, int length,
                               juce::juce_wchar quote, juce::StringArray& fields)
{
    fields.clearQuick();

    // False means that no text is left, which is what ends the loop in Open.
    if (position >= length)
        return false;

    for (;;)
    {
        auto start = position;
        auto insideQuotes = false;
        auto endedBySeparator = false;

        while (position < length)
        {
            auto c = text[position];

            // A doubled quote flips the state twice, so it changes nothing and both characters
            // stay in the field.
            if (quote != 0 && c == quote)
                insideQuotes = ! insideQuotes;
            else if (IsLineBreak (c))
                break;
            else if (c == separator && ! insideQuotes)
            {
                endedBySeparator = true;
                break;
            }

            ++position;
        }

        // With a comma as separator, "a,b," gives two fields at the end of the text but three
        // before a line break.
        auto atEndOfText = position >= length;

        // The end of the text gives no empty last field; a line break does.
        if (! (atEndOfText && position == start))
            fields.add (GetFieldText (text, start, position, length, quote));

        if (atEndOfText)
            return true;

        if (endedBySeparator)
        {
            ++position;
            continue;
        }

        // Takes the whole run of breaks, so a CR LF pair counts once and blank lines between rows
        // vanish.
        while (position < length && IsLineBreak (text[position]))
            ++position;

        return true;
    }
}

bool CCSVReader::Open (const juce::String& path, wchar_t separator, bool firstLineIsHeader, wchar_t quote)
{
    Clear();
    // A relative path becomes an empty File, so it is not resolved against the working directory.
    file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    juce::String content;

    if (! BoundedText::ReadFile (file, maxFileBytes, content))
        return false;

    auto length = content.length();
    // The pointer refers to storage held by content, which must stay alive and unchanged while
    // lines are parsed.
    auto text = content.toUTF32().getAddress();
    int position = 0;
    juce::StringArray fields;

    if (! LoadNextLine (text, position, separator, length, quote, fields) || fields.isEmpty())
        return false;

    columns = fields;

    auto wasLoading = loading;
    loading = true;

    // Going back to the start reads the first line again, as row 0, while columns keeps its fields
    // too.
    if (! firstLineIsHeader)
        position = 0;

    while (LoadNextLine (text, position, separator, length, quote, fields))
    {
        // Skipped lines get no index, so a row number need not match its line in the file.
        if (firstLineIsHeader && fields.size() != columns.size())
            continue;

        // The row needs its own copy because the next LoadNextLine call clears and refills fields.
        rows.add (new juce::StringArray (fields));
        OnNewRecordAdded (rows.size() - 1);
    }

    loading = wasLoading;
    return true;
}

bool CCSVReader::EditField (int row, int column, const juce::String& text)
{
    // OwnedArray gives a null pointer for an index out of range, so the null test also covers a
    // bad row.
    auto* fields = rows[row];

    if (fields == nullptr || column < 0 || column >= fields->size())
        return false;

    fields->set (column, text);
    return true;
}

int CCSVReader::AddNewRow()
{
    auto* fields = rows.add (new juce::StringArray());

    // The fields are filled in before OnNewRecordAdded runs, so an override sees a full row.
    for (int i = 0; i < columns.size(); ++i)
        fields->add ({});

    auto index = rows.size() - 1;
    OnNewRecordAdded (index);
    return index;
}

void CCSVReader::OnNewRecordAdded (int) {}

bool CCSVReader::DeleteRow (int row)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return false;

    // Later rows move down by one: after row 2 is removed, the old row 3 is row 2, so stored
    // indexes must be adjusted.
    rows.remove (row);
    return true;
}

const juce::String& CCSVReader::GetField (int row, const juce::String& columnName) const
{
    // Without this test an empty name would match the first column with a blank heading.
    if (columnName.isEmpty())
        return emptyField;

    // An unknown name gives index -1, which GetFieldAt answers with the empty text.
    return GetFieldAt (row, columns.indexOf (columnName));
}

int CCSVReader::GetNumFields (int row) const
{
    auto* fields = rows[row];
    return fields != nullptr ? fields->size() : 0;
}

// The reference points into the row or at emptyField, so it must not be used after the row is
// removed or the reader is cleared or destroyed.
const juce::String& CCSVReader::GetFieldAt (int row, int index) const
{
    auto* fields = rows[row];

    if (fields == nullptr || ! juce::isPositiveAndBelow (index, fields->size()))
        return emptyField;

    return fields->getReference (index);
}

void CCSVReader::Clear()
{
    columns.clear();
    rows.clear();
}

//==============================================================================
const juce::Identifier TFunctionStorage::functionID ("ID");
const juce::Identifier TFunctionStorage::returnType ("return type");
const juce::Identifier TFunctionStorage::functionName ("function name");
const juce::Identifier TFunctionStorage::helpKey ("help key");
const juce::Identifier TFunctionStorage::numParms ("num parms");
const juce::Identifier TFunctionStorage::fullSignature ("full signature");
const juce::Identifier TFunctionStorage::signaturePrefix ("signature prefix");
const juce::Identifier TFunctionStorage::isNative ("native");

void LoadOverridableFunctionsFile (juce::File& file, juce::ValueTree& tree)
{
    CCSVReader reader;

    // Opening with a header makes every kept row as wide as the header; if that has fewer than
    // eight columns, the missing fields read as empty texts.
    if (! tree.isValid() || ! reader.Open (file.getFullPathName(), ',', true, '"'))
        return;

    for (int row = 0; row < reader.GetNumRows(); ++row)
    {
        juce::ValueTree function ("temp");
        function.setProperty (TFunctionStorage::functionID, reader.GetFieldAt (row, 0), nullptr);
        function.setProperty (TFunctionStorage::returnType, reader.GetFieldAt (row, 2), nullptr);
        function.setProperty (TFunctionStorage::functionName, reader.GetFieldAt (row, 1), nullptr);
        function.setProperty (TFunctionStorage::helpKey, reader.GetFieldAt (row, 5), nullptr);
        function.setProperty (TFunctionStorage::numParms, reader.GetFieldAt (row, 3), nullptr);
        function.setProperty (TFunctionStorage::fullSignature, reader.GetFieldAt (row, 4), nullptr);
        function.setProperty (TFunctionStorage::signaturePrefix, reader.GetFieldAt (row, 6), nullptr);
        // Stored as a bool: only the exact text 1 counts, so "true" or a 1 with a space before it
        // gives false.
        function.setProperty (TFunctionStorage::isNative, reader.GetFieldAt (row, 7) == "1", nullptr);
        tree.appendChild (function, nullptr);
    }
}
