#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class SkinObj;

//==============================================================================
// Validators of texts the developer types.

/** True for a legal Java identifier (ASCII letters, digits, "_" and "$", not starting
    with a digit) that is not a reserved word of the Java language or a lone "_". The one rule
    for names that go into generated Java and become file names: the property grid's checks
    and the builder's refusal both ask it. */
bool IsValidJavaVariableName (const juce::String& text);

/** True for a legal Java package name. Otherwise shows the user why not, in a blocking
    message box, and returns false. Upper-case letters are refused unless allowed. */
bool IsValidPackageName (const juce::String& name, bool allowUpperCase, bool);

/** True for an unsigned decimal number ("12", "1.5", ".5", "1.5e3"; trimmed first).
    Only a lower-case "e" is an exponent, and neither "." nor "e" may end the text. */
bool StringIsPositiveNumber (const juce::String& text);

/** StringIsPositiveNumber with one optional leading "+" or "-". */
bool StringIsNumber (const juce::String& text);

/** True for a non-negative 32-bit whole number written with digits only (trimmed first). */
bool IsValidNumberOfKnobSteps (const juce::String& text);

/** The text as the inside of a Java string literal: backslashes, double quotes and control
    characters are escaped, so that the literal holds exactly the text and stays on one line;
    every other character, letters beyond ASCII too, stands as it is. */
juce::String EscapeJavaStringText (const juce::String& text);

/** True when the absolute path names an existing file that is not a directory. */
bool IsExistingFile (const juce::String& path);

/** A display name made into a file name: the characters that file systems or shells
    treat specially are written as their decimal code between two "&" (a "/" becomes
    "&47&"), and the result can never address anything outside its folder. */
juce::String CreateLegalFileName (const juce::String& name);

//==============================================================================
/**
    The property names of an extra-file record: a value-tree node, whose type is the
    file's name, that carries one extra JAR, Java or resource file of a module together
    with where it lived on disk and when it was last written.
*/
struct TExtraFileRecord
{
    static const juce::Identifier fileName;
    static const juce::Identifier windowsAbsPath;
    static const juce::Identifier macAbsPath;
    static const juce::Identifier windowsRelativePath;
    static const juce::Identifier macRelativePath;
    static const juce::Identifier lastWriteTime;
    static const juce::Identifier uuid;
    static const juce::Identifier buffer;
    static const juce::Identifier size;
    static const juce::Identifier resType;
};

/** The largest file that SaveFileToValueTree stores: no project holds more. */
constexpr size_t maxSavedFileBytes = (size_t) 256 << 20;

/** Stores all bytes of a non-empty file as a binary property of the tree (through the undo
    manager when one is given). Leaves the tree alone and returns false when the path names
    no such regular file or the file cannot be read whole. */
bool SaveFileToValueTree (const juce::String& path, juce::ValueTree& tree, const juce::Identifier& property,
                          juce::UndoManager* undo);

/** A new extra-file record of an existing file, as the file dialogs add it: the node type and
    file name are the file's name, the paths are the full path and the path relative to
    projectsFolder (when there is one that differs), then the write time, the id and the bytes
    (left out when the file is empty or cannot be read whole). */
juce::ValueTree MakeExtraFileRecord (const juce::File& file, const juce::String& projectsFolder, juce::Uuid id);

/** The full path of an extra-file record's file on this machine, or "" when none of its paths
    leads to an existing file. Only files inside baseFolder (the projects folder) are ever
    answered: a project from elsewhere cannot point the designer at other files. */
juce::String GetLocalFileNameFromValueTreeExtraFile (const juce::ValueTree& record, const juce::String& baseFolder);

/** The id of an extra-file record: its "extra-file UUID" hex text read as bytes, the first 16
    taken, missing bytes zero. */
juce::Uuid GetExtraFileUuid (const juce::ValueTree& record);

/** Re-reads the record's file into it when the file on disk is newer than the stored bytes;
    true when it did. The bytes and the time are replaced together or not at all. */
bool RefreshExtraFileValueTreeIfFileIsNewer (juce::ValueTree& record, const juce::String& baseFolder);

//==============================================================================
// Small helpers of the code editor, the debugger, the dialogs and the channel.

/** The display column of the character at index in a line with tabs. */
int IndexToColumn (int index, const juce::String& line, int tabSize);

/** The Java type text of a type signature in the virtual machine's notation ("[I" -> "int[]"). */
juce::String TranslateJNIToType (const juce::String& signature);

/** The dotted class name of an object type signature ("Ljava/lang/String;" -> "java.lang.String"). */
juce::String GetFullyQualifiedName (const juce::String& objectSignature);

/** True when every letter, digit and common punctuation mark is as wide as "A" in the font. */
bool IsFixedWidthFont (const juce::Font& font);

/** The bounds, in the component, of its visible children clipped to it; (-1, -1, 1, 1) when
    no child shows. */
juce::Rectangle<int> GetBoundingRectOfComponentsChildren (const juce::Component& component, bool);

/** Stores the pointer's value as an 8-byte binary property (machine byte order). */
void AddPointerToValueTree (void* pointer, juce::ValueTree& tree, const juce::String& name, juce::UndoManager* undo);

/** Replaces the tree by the one stored in the framework's binary form in the bytes. Bytes
    that are damaged or hold no tree leave it invalid. Safe on any thread. */
void ReadValueTreeFromMemoryBlock (juce::ValueTree& tree, const juce::MemoryBlock& data);

//==============================================================================
/**
    One loaded skin of the designer's skin lists. The record is copied shallowly; only the
    list that owns it deletes what its pointers hold.
*/
struct TLoadedSkin
{
    SkinObj* skin = nullptr;
    juce::Image* thumbnail = nullptr;

    /** Set for a knob-ring picture rendered in this run whose file is not written yet. */
    bool needsWriting = false;

    /** Entries without a skin first, the rest by skin name ignoring case. */
    bool operator<(const TLoadedSkin& other) const;

    /** Deletes the thumbnail the record holds and holds the picture instead. */
    void ReplaceThumbnail (std::unique_ptr<juce::Image> picture)
    {
        delete thumbnail;
        thumbnail = picture.release();
    }

    /** Hands the thumbnail over; the record holds none afterwards. */
    std::unique_ptr<juce::Image> TakeThumbnail()
    {
        return std::unique_ptr<juce::Image> (std::exchange (thumbnail, nullptr));
    }
};

//==============================================================================
/**
    A MIDI input callback that ignores everything: used to open a device briefly to learn
    whether it can be enabled.
*/
class CTempMIDICallback : public juce::MidiInputCallback
{
public:
    ~CTempMIDICallback() override {}

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}
};
