/*
 * Feeds damaged or exaggerated settings files to the code that reads them at start-up or on
 * request. The first test covers SettingsFileCheck, which judges a file before it is parsed and
 * moves a bad one to a sibling ending in ".damaged". The second lets KorvalePrefs and
 * GlobalProperties read files whose entry count is far larger than their content. GlobalProperties
 * and the current logger are shared by the whole process, so the fixture resets both after each
 * test.
 */
#include "host_ui/GlobalProperties.h"
#include "prefs/KorvalePrefs.h"
#include "prefs/PlatformPaths.h"
#include "prefs/SettingsFileCheck.h"
#include "store/KorvaleWeb.h"
#include "support/TestHome.h"

#include <zlib.h>

namespace
{
class HostileSettingsTest : public KorvaleTest
{
protected:
    // JUCE keeps only a raw pointer to the current logger and does not own it. TearDown therefore
    // has to clear that pointer before this member is destroyed with the fixture.
    struct QuietLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } quiet;

    void SetUp() override { juce::Logger::setCurrentLogger (&quiet); }

    void TearDown() override
    {
        // Repeats until the shared pointer is null, so that an instance left by a test, on purpose
        // or after a failed assertion, does not reach the next one.
        while (GlobalProperties::mGlobInstance != nullptr)
            GlobalProperties::DestroyInstance();

        KorvaleWeb::DeleteInstance();
        juce::Logger::setCurrentLogger (nullptr);
    }

    // The size leaves out the terminating zero, so the block holds just the characters of the
    // text.
    static juce::MemoryBlock Text (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    juce::File File (const juce::String& name) const { return home.GetFolder().getChildFile (name); }

    /** The framework's compressed binary settings form: its mark, then gzip data of megabytes of
        one letter with no terminator (a gzip bomb of about a kilobyte per megabyte). */
    static juce::MemoryBlock CompressedSettingsBomb (int megabytes)
    {
        // Zeroed fields make zlib use its own allocation functions. The window value 31 below
        // means the largest window, 15, plus 16 for a gzip wrapper.
        z_stream z{};
        deflateInit2 (&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
        std::vector<Bytef> letters ((size_t) 1 << 20, 'k'), packed ((size_t) 1 << 20);
        juce::MemoryOutputStream out;
        out.write ("CPRP", 4);

        for (int i = 0; i < megabytes; ++i)
        {
            z.next_in = letters.data();
            z.avail_in = (uInt) letters.size();

            // A completely filled output buffer means that more output may be waiting, so deflate
            // runs again; room left over means this input is used up.
            do
            {
                z.next_out = packed.data();
                z.avail_out = (uInt) packed.size();
                // Only the last round finishes the stream and writes the gzip trailer: with 4
                // megabytes, rounds 0 to 2 pass Z_NO_FLUSH and round 3 passes Z_FINISH.
                deflate (&z, i + 1 == megabytes ? Z_FINISH : Z_NO_FLUSH);
                out.write (packed.data(), packed.size() - z.avail_out);
            } while (z.avail_out == 0);
        }

        deflateEnd (&z);
        return out.getMemoryBlock();
    }
};
} // namespace

TEST_F (HostileSettingsTest, UnsafeFilesAreSetAsideAndSafeOnesKept)
{
    juce::PropertiesFile::Options options;
    // A file saved by JUCE itself, with characters that XML must escape and a font name that JUCE
    // writes in angle brackets. The check must not mistake such values for damage.
    auto written = File ("written.settings");

    {
        juce::PropertiesFile settings (written, options);
        settings.setValue ("grid size", 20);
        settings.setValue ("text", juce::String::fromUTF8 ("\xc3\xa9 <&> \"x\""));
        settings.setValue ("typeface", juce::Font::getDefaultMonospacedFontName());
        ASSERT_TRUE (settings.save());
    }

    File ("empty.settings").create();

    // Empty and missing files count as safe, since a first start has nothing to read yet.
    for (auto& safe : { written, File ("empty.settings"), File ("missing.settings") })
    {
        EXPECT_TRUE (SettingsFileCheck::IsSafeToRead (safe)) << safe.getFileName();
        EXPECT_EQ (SettingsFileCheck::SetAsideIfUnsafe (safe), safe) << safe.getFileName();
        EXPECT_FALSE (safe.getSiblingFile (safe.getFileName() + ".damaged").exists()) << safe.getFileName();
    }

    auto deep = juce::String::repeatedString ("<a>", 100000);

    // Each entry is bad in its own way: other storage formats, 100000 nested elements, a character
    // reference or UTF-8 sequence that breaks off, an entity that refers to itself, text mixed
    // with elements, and a value that unescapes to deeply nested markup.
    const struct
    {
        const char* name;
        // Lengths are given explicitly because the content may include zero bytes: the binary
        // entry has 8 bytes of header and 10 of key and value, 18 in all.
        juce::MemoryBlock bytes;
    } unsafe[] = {
        { "binary.settings", juce::MemoryBlock ("PROP\x00\xca\x9a\x3b"
                                                "key\0value\0",
                                                18) },
        { "compressed.settings", CompressedSettingsBomb (4) },
        { "deep.settings", juce::MemoryBlock (deep.toRawUTF8(), deep.getNumBytesAsUTF8()) },
        { "entity.settings", juce::MemoryBlock ("<PROPERTIES><VALUE name=\"a\" val=\"&#x", 37) },
        { "cut short.settings", juce::MemoryBlock ("<PROPERTIES/>\xf0", 14) },
        { "document type.settings", juce::MemoryBlock ("<!DOCTYPE P [<!ENTITY e \"&e;\">]><P/>", 36) },
        { "text before elements.settings",
          Text ("<PROPERTIES><VALUE name=\"a\"><x>text<y><z/></y></x></VALUE></PROPERTIES>") },
        { "deep value.settings", Text ("<PROPERTIES><VALUE name=\"a\" val=\"" +
                                       juce::String::repeatedString ("&lt;a&gt;", 100000) + "\"/></PROPERTIES>") },
    };

    for (auto& c : unsafe)
    {
        auto file = File (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        EXPECT_FALSE (SettingsFileCheck::IsSafeToRead (file)) << c.name;
        // The original path comes back although the file has moved, so the caller carries on as
        // with a missing file.
        EXPECT_EQ (SettingsFileCheck::SetAsideIfUnsafe (file), file) << c.name;
        EXPECT_FALSE (file.exists()) << c.name;

        juce::MemoryBlock aside;
        EXPECT_TRUE (file.getSiblingFile (file.getFileName() + ".damaged").loadFileAsData (aside)) << c.name;
        // The bytes must be identical, so setting a file aside loses nothing the user might want
        // to recover.
        EXPECT_EQ (aside, c.bytes) << c.name;
    }
}

TEST_F (HostileSettingsTest, ClaimedCountsAreBoundedByWhatTheFilesHold)
{
    // The host runtime's settings: an old module-properties count of a billion.
    auto settings = PlatformPaths::GetSharedDataFolder().getChildFile ("Korvale/Settings/Korvale Modular.settings");
    // The file has to be in place before KorvalePrefs is constructed below. Only entry 0 exists,
    // so a loop that trusted the count would run a billion times.
    settings.getParentDirectory().createDirectory();
    ASSERT_TRUE (settings.replaceWithText ("<PROPERTIES>\n"
                                           "  <VALUE name=\"propertiesForModulesCount\" val=\"1000000000\"/>\n"
                                           "  <VALUE name=\"PropModulesKeys0\" val=\"com.acme.Osc-tuning\"/>\n"
                                           "  <VALUE name=\"PropModulesValues0\" val=\"just\"/>\n"
                                           "</PROPERTIES>\n"));

    {
        // The object lives only within this block, so its constructor and destructor are both done
        // before GlobalProperties reads.
        KorvalePrefs prefs;
    }

    GlobalProperties::AddInstance();
    GlobalProperties::ReadProperties();
    // The stored key "com.acme.Osc-tuning" is looked up as module "com.acme.Osc" and property
    // "tuning".
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("com.acme.Osc", "tuning"), "just");
    GlobalProperties::DestroyInstance();

    // The module API's stored properties: a count of a billion.
    auto folder = GlobalProperties::GetPropertiesFolder();
    // Written after the first instance is gone, so the second one starts from this content.
    ASSERT_TRUE (folder.getChildFile (GlobalProperties::moduleFileName)
                     .replaceWithText ("<tree propertiesForModulesCount=\"1000000000\" PropModulesKeys0=\"Osc-range\" "
                                       "PropModulesValues0=\"wide\"/>"));
    GlobalProperties::AddInstance();
    GlobalProperties::ReadProperties();
    EXPECT_EQ (GlobalProperties::GetModuleGlobalProperty ("Osc", "range"), "wide");
    // One entry shows that neither the claimed count nor the earlier "tuning" entry has added to
    // the list. TearDown removes this instance.
    EXPECT_EQ (GlobalProperties::mGlobInstance->moduleProperties.size(), 1);
}
