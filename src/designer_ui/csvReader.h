#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    Reads a small delimited text file into memory: a line of column names, then lines of
    text fields, with optional quoting. The owner reads fields by row and column name,
    edits them, and adds and deletes rows.

    Quoting is simple: a quote character flips between inside and outside quotes, a line
    break ends the line even inside quotes, and a field that begins or ends with the quote
    loses it; nothing is unescaped or trimmed.
*/
class CCSVReader
{
public:
    CCSVReader() = default;
    virtual ~CCSVReader() = default;

    /** Replaces the contents by the file's. The first line always gives the column names;
        with a header, later lines with another number of fields are skipped, without one
        every line (the first too) becomes a row. quote 0 means no quoting. False for a
        missing, unreadable or empty file, which leaves the reader empty. */
    virtual bool Open (const juce::String& path, wchar_t separator, bool firstLineIsHeader, wchar_t quote);

    /** Replaces an existing field; false, with nothing changed, when there is no such field. */
    virtual bool EditField (int row, int column, const juce::String& text);

    /** Appends a row of one empty field per column and returns its index. */
    virtual int AddNewRow();

    /** Called after Open or AddNewRow has added a row. */
    virtual void OnNewRecordAdded (int row);

    /** Removes a row; false when there is no such row. */
    virtual bool DeleteRow (int row);

    /** The field of a row in the column of that exact name (first match); an empty text when
        the row, the column or the field does not exist. */
    virtual const juce::String& GetField (int row, const juce::String& columnName) const;

    /** Removes all columns and rows. */
    void Clear();

    int GetNumRows() const { return rows.size(); }
    int GetNumColumns() const { return columns.size(); }

    /** The number of fields of a row; 0 when there is no such row. */
    int GetNumFields (int row) const;

    /** The field of a row at a position (0 is the first); an empty text when there is none. */
    const juce::String& GetFieldAt (int row, int index) const;

protected:
    /** True while Open adds the file's rows, so that OnNewRecordAdded can tell loading from editing. */
    bool IsLoading() const { return loading; }

private:
    static bool LoadNextLine (const juce::juce_wchar* text, int& position, juce::juce_wchar separator, int length,
                              juce::juce_wchar quote, juce::StringArray& fields);

    juce::File file;
    juce::StringArray columns;
    juce::OwnedArray<juce::StringArray> rows;
    bool loading = false;
    const juce::String emptyField;

    JUCE_DECLARE_NON_COPYABLE (CCSVReader)
};

/** The property names of one function of an API description file. */
struct TFunctionStorage
{
    static const juce::Identifier functionID;
    static const juce::Identifier returnType;
    static const juce::Identifier functionName;
    static const juce::Identifier helpKey;
    static const juce::Identifier numParms;
    static const juce::Identifier fullSignature;
    static const juce::Identifier signaturePrefix;
    static const juce::Identifier isNative;
};

/** Appends one "temp" node per function of an API description file to the tree. Fields are
    taken by position (ID, function name, return type, num parms, full signature, help key,
    signature prefix, native); the header only fixes how many fields a function line has.
    A missing or empty file adds nothing. */
void LoadOverridableFunctionsFile (juce::File& file, juce::ValueTree& tree);
