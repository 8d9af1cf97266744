#include "core/BoundedFile.h"
#include "components/SkinObj.h"
#include "designer_ui/csvReader.h"
#include "document/EditableModule.h"
#include "prefs/AtomicFile.h"
#include "prefs/SettingsFileCheck.h"
#include "support/TestHome.h"

#include <sys/stat.h>

namespace
{
/** A folder of files that are not regular files: links to endless devices, a FIFO nobody
    writes to, a folder, a missing file. Readers that trust File::getSize() read the devices
    until the memory runs out and wait on the FIFO for ever. */
class SpecialFilesTest : public KorvaleTest
{
protected:
    struct Special
    {
        juce::String what;
        juce::File file;
    };

    std::vector<Special> MakeSpecialFiles (const juce::String& extension)
    {
        auto folder = home.GetFolder().getChildFile ("special");
        folder.createDirectory();
        std::vector<Special> files;

        auto link = [&] (const char* name, const char* device)
        {
            auto file = folder.getChildFile (name + extension);
            EXPECT_TRUE (juce::File (device).createSymbolicLink (file, true));
            files.push_back ({ juce::String ("a link to ") + device, file });
        };

        link ("zero", "/dev/zero");
        link ("random", "/dev/urandom");

        auto fifo = folder.getChildFile ("fifo" + extension);
        EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        files.push_back ({ "a FIFO", fifo });

        auto subfolder = folder.getChildFile ("folder" + extension);
        subfolder.createDirectory();
        files.push_back ({ "a folder", subfolder });
        return files;
    }
};
} // namespace

TEST_F (SpecialFilesTest, TheBoundedReaderReadsRegularFilesWithinTheBoundOnly)
{
    auto file = home.GetFolder().getChildFile ("data.bin");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    juce::MemoryBlock bytes;

    EXPECT_TRUE (BoundedFile::Read (file, 10, bytes).wasOk());
    EXPECT_EQ (bytes.toString(), "0123456789");
    EXPECT_TRUE (BoundedFile::IsRegularFile (file));

    auto tooLarge = BoundedFile::Read (file, 9, bytes);
    EXPECT_TRUE (tooLarge.failed());
    EXPECT_TRUE (tooLarge.getErrorMessage().contains (file.getFullPathName())) << tooLarge.getErrorMessage();
    EXPECT_TRUE (bytes.isEmpty());

    auto empty = home.GetFolder().getChildFile ("empty.bin");
    ASSERT_TRUE (empty.create().wasOk());
    EXPECT_TRUE (BoundedFile::Read (empty, 10, bytes).wasOk());
    EXPECT_TRUE (bytes.isEmpty());

    // A link to a regular file is read as the file.
    auto link = home.GetFolder().getChildFile ("link.bin");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    EXPECT_TRUE (BoundedFile::Read (link, 100, bytes).wasOk());
    EXPECT_EQ (bytes.toString(), "0123456789");

    EXPECT_TRUE (BoundedFile::Read (home.GetFolder().getChildFile ("missing"), 100, bytes).failed());

    for (auto& special : MakeSpecialFiles (".bin"))
    {
        auto result = BoundedFile::Read (special.file, 1 << 20, bytes);
        EXPECT_TRUE (result.failed()) << special.what;
        EXPECT_TRUE (result.getErrorMessage().contains ("not a regular file")) << result.getErrorMessage();
        EXPECT_TRUE (bytes.isEmpty()) << special.what;
        EXPECT_FALSE (BoundedFile::IsRegularFile (special.file)) << special.what;
    }
}

// Each of these read the devices to the end or waited on the FIFO for ever.
TEST_F (SpecialFilesTest, EveryReaderOfOutsideFilesRefusesThemAtOnce)
{
    for (auto& special : MakeSpecialFiles (".kmod"))
    {
        SCOPED_TRACE (special.what.toStdString());
        EXPECT_FALSE (CEditableModule::ReadProjectFile (special.file).isValid());
        EXPECT_TRUE (AtomicFile::Copy (special.file, home.GetFolder().getChildFile ("copy")).failed());
        EXPECT_FALSE (home.GetFolder().getChildFile ("copy").exists());
    }

    for (auto& special : MakeSpecialFiles (".skin"))
    {
        SCOPED_TRACE (special.what.toStdString());
        SkinObj skin;
        EXPECT_FALSE (skin.LoadSkin (special.file.getFullPathName(), juce::Uuid::null()));
    }

    for (auto& special : MakeSpecialFiles (".csv"))
    {
        SCOPED_TRACE (special.what.toStdString());
        CCSVReader reader;
        EXPECT_FALSE (reader.Open (special.file.getFullPathName(), ',', true, '"'));
    }

    // The framework's settings reader would read them to the end: they are set aside instead.
    for (auto& special : MakeSpecialFiles (".settings"))
    {
        SCOPED_TRACE (special.what.toStdString());
        EXPECT_FALSE (SettingsFileCheck::IsSafeToRead (special.file));
    }
}
