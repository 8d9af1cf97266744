/*
 * Writes small CSV files into a temporary home folder, opens them with CCSVReader, and compares
 * the parsed rows, columns and edit results with expected values. The fixture turns literal text
 * into a file path and a reader's contents into nested vectors, so most parsing rules fit in one
 * table. A subclass of the reader records its row callback to show when rows are announced. The
 * last two tests take the same kind of file one step further, through LoadOverridableFunctionsFile
 * into a ValueTree.
 */
#include "designer_ui/csvReader.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
class CsvReaderTest : public KorvaleTest
{
protected:
    // Returns the full path because Open is expected to refuse a bare file name. Calling it twice
    // with the same name replaces the earlier file.
    juce::String Write (const juce::String& content, const juce::String& name = "test.csv")
    {
        auto file = home.GetFolder().getChildFile (name);
        // The null line ending keeps the text's own breaks; otherwise the framework would rewrite
        // them and the CR LF cases would test nothing.
        file.replaceWithText (content, false, false, nullptr);
        return file.getFullPathName();
    }

    // Asks for the field count row by row, since without a header the rows may differ in length.
    static std::vector<std::vector<juce::String>> RowsOf (const CCSVReader& reader)
    {
        std::vector<std::vector<juce::String>> rows;

        for (int row = 0; row < reader.GetNumRows(); ++row)
        {
            rows.emplace_back();

            for (int i = 0; i < reader.GetNumFields (row); ++i)
                rows.back().push_back (reader.GetFieldAt (row, i));
        }

        return rows;
    }
};

/** Counts the rows it is told about and whether they came from loading. */
class CountingReader : public CCSVReader
{
public:
    // Samples IsLoading() inside the callback, because the flag describes the moment of the call
    // and could not be recovered afterwards.
    void OnNewRecordAdded (int row) override { added.push_back ({ row, IsLoading() }); }

    std::vector<std::pair<int, bool>> added;
};

using Rows = std::vector<std::vector<juce::String>>;
} // namespace

TEST_F (CsvReaderTest, LinesFieldsAndQuotes)
{
    struct Case
    {
        const char* what;
        const char* content;
        bool header;
        wchar_t quote;
        Rows rows;
    };

    // With a header, rows whose length differs from it are dropped: under "a,b,c" just "4,5,6"
    // survives. Without one, each line keeps its own length. A final separator adds an empty field
    // if a line break follows ("1,\n" gives "1" and ""), but not at the end of the file ("1,"
    // gives "1"). An unclosed quote runs through separators up to the line break and keeps that
    // break, so the first row is "ab,c\n" and "d" starts the next.
    const Case cases[] = {
        { "wrong lengths skipped", "a,b,c\n1,2\n4,5,6\n7,8,9,10\n", true, '"', { { "4", "5", "6" } } },
        { "quoted separator", "x,y\n\"a,b\",c\n", true, '"', { { "a,b", "c" } } },
        { "doubled quote stays", "x\n\"a\"\"b\"\n", true, '"', { { "a\"\"b" } } },
        { "inner quotes stay", "x,y\nsay \"hi\",z\n", true, '"', { { "say \"hi", "z" } } },
        { "CR LF and blank lines", "x,y\r\n1,2\r\n\r\n\n\r\n3,4\r\n", true, '"', { { "1", "2" }, { "3", "4" } } },
        { "no header: every line", "x,y\n1\n", false, '"', { { "x", "y" }, { "1" } } },
        { "separator at the very end", "x,y\n1,", false, '"', { { "x", "y" }, { "1" } } },
        { "separator before a line break", "x,y\n1,\n", false, '"', { { "x", "y" }, { "1", "" } } },
        { "no quoting", "x,y\n\"a,b\",c\n", false, 0, { { "x", "y" }, { "\"a", "b\"", "c" } } },
        { "a line break ends an open quote", "x\n\"ab,c\nd\n", true, '"', { { "ab,c\n" }, { "d" } } },
        { "unicode", "n\xc3\xa4me\n\xe2\x82\xac 5\n", true, '"', { { juce::String::fromUTF8 ("\xe2\x82\xac 5") } } },
        { "byte-order mark", "\xef\xbb\xbfid,v\n1,2\n", true, '"', { { "1", "2" } } },
    };

    for (auto& c : cases)
    {
        auto path = Write (juce::String::fromUTF8 (c.content));
        // A fresh reader per case keeps rows of one case out of the next.
        CCSVReader reader;
        ASSERT_TRUE (reader.Open (path, ',', c.header, c.quote)) << c.what;
        EXPECT_EQ (RowsOf (reader), c.rows) << c.what;
    }
}

TEST_F (CsvReaderTest, ColumnsByExactName)
{
    CCSVReader reader;
    // The name "id" occurs twice and the lookup must find the first, giving "1" and not "2". The
    // byte-order mark must not become part of that first name, or the lookup would fail.
    ASSERT_TRUE (
        reader.Open (Write (juce::String::fromUTF8 ("\xef\xbb\xbfid,Name,name,id\n1,A,b,2\n")), ',', true, '"'));

    EXPECT_EQ (reader.GetNumColumns(), 4);
    EXPECT_EQ (reader.GetField (0, "id"), "1");
    EXPECT_EQ (reader.GetField (0, "Name"), "A");
    EXPECT_EQ (reader.GetField (0, "name"), "b");
    // Names match by exact case. An unknown column and a row out of range both give an empty
    // string, so a caller cannot tell them from an empty field.
    EXPECT_EQ (reader.GetField (0, "NAME"), "");
    EXPECT_EQ (reader.GetField (0, ""), "");
    EXPECT_EQ (reader.GetField (0, "missing"), "");
    EXPECT_EQ (reader.GetField (1, "id"), "");
    EXPECT_EQ (reader.GetField (-1, "id"), "");
}

TEST_F (CsvReaderTest, UnreadableFilesLeaveTheReaderEmpty)
{
    CCSVReader reader;
    // Loads real content first, so that the zero counts below prove a failed Open discards the
    // previous file's columns and rows.
    ASSERT_TRUE (reader.Open (Write ("a,b\n1,2\n", "good.csv"), ',', true, '"'));

    // An empty file, a folder, a missing file, a bare name and an empty path. The bare name fails
    // although good.csv exists in the home folder.
    for (auto& path :
         { Write ("", "empty.csv"), home.GetFolder().getFullPathName(),
           home.GetFolder().getChildFile ("missing.csv").getFullPathName(), juce::String ("good.csv"), juce::String() })
    {
        EXPECT_FALSE (reader.Open (path, ',', true, '"')) << path;
        EXPECT_EQ (reader.GetNumColumns(), 0);
        EXPECT_EQ (reader.GetNumRows(), 0);
    }
}

TEST_F (CsvReaderTest, EditingRows)
{
    CountingReader reader;
    ASSERT_TRUE (reader.Open (Write ("a,b\n1,2\n3,4\n"), ',', true, '"'));
    // Both rows are announced in file order while loading is still in progress.
    EXPECT_EQ (reader.added, (std::vector<std::pair<int, bool>>{ { 0, true }, { 1, true } }));

    EXPECT_TRUE (reader.EditField (1, 1, "x"));
    EXPECT_EQ (reader.GetField (1, "b"), "x");
    // Valid fields are 0 and 1 and valid rows 0 and 1, so these four calls step just past each
    // end.
    EXPECT_FALSE (reader.EditField (1, 2, "y"));
    EXPECT_FALSE (reader.EditField (2, 0, "y"));
    EXPECT_FALSE (reader.EditField (0, -1, "y"));
    EXPECT_FALSE (reader.EditField (-1, 0, "y"));

    // Returns the new row's index. The row already has its empty fields, which is why field 1 can
    // be edited below without adding it first.
    EXPECT_EQ (reader.AddNewRow(), 2);
    EXPECT_EQ (reader.added.back(), std::make_pair (2, false));
    EXPECT_EQ (reader.GetField (2, "a"), "");
    EXPECT_TRUE (reader.EditField (2, 1, "new"));

    // Later rows move down by one: the edited row 1 becomes row 0 and the added row 2 becomes row
    // 1. Index 2 is then out of range.
    EXPECT_TRUE (reader.DeleteRow (0));
    EXPECT_FALSE (reader.DeleteRow (2));
    EXPECT_FALSE (reader.DeleteRow (-1));
    EXPECT_EQ (reader.GetNumRows(), 2);
    EXPECT_EQ (reader.GetField (0, "b"), "x");
    EXPECT_EQ (reader.GetField (1, "b"), "new");

    // The header goes too, so the column count also drops to zero.
    reader.Clear();
    EXPECT_EQ (reader.GetNumRows(), 0);
    EXPECT_EQ (reader.GetNumColumns(), 0);
}

TEST_F (CsvReaderTest, ApiFunctionLists)
{
    // Both headers have eight columns and are followed by the same data lines. The results must be
    // identical, which shows that values are assigned by position and the header's names do not
    // matter.
    const char* header = "ID,function name,return type,num parms,full signature,help key,signature prefix,native\n";
    const char* swapped = "function name,ID,num parms,return type,help key,full signature,native,signature prefix\n";
    const char* functions = "1,GetValue,double,0,GetValue(),help.getvalue,public,1\n"
                            "2,SetValue,void,1,\"SetValue(double value, boolean notify)\",help.setvalue,public,0\n"
                            "3,Broken,void\n"
                            "4,IsOn,boolean,0,IsOn(),help.ison,public,true\n";

    for (auto* firstLine : { header, swapped })
    {
        juce::File file (Write (juce::String (firstLine) + functions));
        juce::ValueTree tree ("module API");
        // The loader must append after children already there, not replace them.
        tree.appendChild (juce::ValueTree ("existing"), nullptr);

        LoadOverridableFunctionsFile (file, tree);

        // One existing child plus three functions: the "Broken" line has three fields where the
        // header has eight, so it is skipped.
        ASSERT_EQ (tree.getNumChildren(), 4);
        EXPECT_TRUE (tree.getChild (0).hasType ("existing"));

        auto get = tree.getChild (1);
        EXPECT_TRUE (get.hasType ("temp"));
        ASSERT_EQ (get.getNumProperties(), 8);
        // The properties are created in this fixed order, which differs from the column order in
        // the file.
        const juce::Identifier order[] = { TFunctionStorage::functionID,      TFunctionStorage::returnType,
                                           TFunctionStorage::functionName,    TFunctionStorage::helpKey,
                                           TFunctionStorage::numParms,        TFunctionStorage::fullSignature,
                                           TFunctionStorage::signaturePrefix, TFunctionStorage::isNative };

        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (get.getPropertyName (i), order[i]);

        EXPECT_EQ (get["ID"], juce::var ("1"));
        EXPECT_EQ (get["function name"], juce::var ("GetValue"));
        EXPECT_EQ (get["return type"], juce::var ("double"));
        EXPECT_EQ (get["num parms"], juce::var ("0"));
        EXPECT_EQ (get["full signature"], juce::var ("GetValue()"));
        EXPECT_EQ (get["help key"], juce::var ("help.getvalue"));
        EXPECT_EQ (get["signature prefix"], juce::var ("public"));
        // Native is converted to a bool, while the other values stay text, even the parameter
        // count "0".
        EXPECT_TRUE (get["native"].isBool());
        EXPECT_TRUE ((bool) get["native"]);

        auto set = tree.getChild (2);
        EXPECT_EQ (set["full signature"], juce::var ("SetValue(double value, boolean notify)"));
        EXPECT_FALSE ((bool) set["native"]);

        auto isOn = tree.getChild (3);
        EXPECT_EQ (isOn["function name"], juce::var ("IsOn"));
        // The word "true" does not count as native; of the values used here, just "1" does.
        EXPECT_FALSE ((bool) isOn["native"]);
    }
}

TEST_F (CsvReaderTest, ApiFunctionListsFromNarrowOrMissingFiles)
{
    // Three columns are enough when the row matches them. The absent ones read as empty text, and
    // native becomes false.
    juce::File narrow (Write ("ID,function name,return type\n7,Reset,void\n"));
    juce::ValueTree tree ("API");
    LoadOverridableFunctionsFile (narrow, tree);

    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)["return type"], juce::var ("void"));
    EXPECT_EQ (tree.getChild (0)["help key"], juce::var (""));
    EXPECT_FALSE ((bool) tree.getChild (0)["native"]);

    // A missing file, a header without rows and an empty file add no children.
    for (auto& file : { home.GetFolder().getChildFile ("none.csv"), juce::File (Write ("ID,function name\n")),
                        juce::File (Write ("", "empty.csv")) })
    {
        juce::ValueTree untouched ("API");
        auto copy = file;
        LoadOverridableFunctionsFile (copy, untouched);
        EXPECT_EQ (untouched.getNumChildren(), 0) << file.getFullPathName();
    }

    // An invalid tree cannot hold children, and the loader must leave it invalid.
    juce::ValueTree invalid;
    LoadOverridableFunctionsFile (narrow, invalid);
    EXPECT_FALSE (invalid.isValid());
}
