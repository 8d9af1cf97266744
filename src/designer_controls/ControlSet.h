#pragma once

#include <juce_data_structures/juce_data_structures.h>

class CEditableControl;
class CGlobalsServer;
struct KorvaleObjects;

/**
    A named group of designer controls saved from a module, to be placed again as a whole. Each
    set lives in a ".ctrlSet" file of its own: one binary value tree "ControlSet:" + the name,
    holding the name and one control tree per control.

    The set owns its controls; they are never a module's own. Message thread only.
*/
class CControlSet
{
public:
    /** A set for the file at the path, not read yet: its name comes from the file name. */
    CControlSet (const juce::String& path, KorvaleObjects* objects, CGlobalsServer* hub);

    /** An empty set with a new id, no name and no file. */
    CControlSet() = default;

    ~CControlSet();

    /** Stores the path, objects and hub and reads the file; false (nothing changed) for a path
        that names no file. */
    bool LoadFromFile (const juce::String& path, KorvaleObjects* objects, CGlobalsServer* hub);

    /** Reads the set's file into new controls; true when at least one control was made. */
    bool Load();

    /** Writes the set to the path, replacing the file whole; false for an empty name, no
        controls, or a file that could not be written (logged). */
    bool Save (const juce::String& path, KorvaleObjects* objects, CGlobalsServer* hub);

    /** The set name a ".ctrlSet" file name stands for: the escapes of the legal file name turned
        back into their characters. */
    static juce::String SetNameFromFileName (const juce::String& fileNameWithoutExtension);

    static const juce::Identifier idSetName;

    /** The largest control set file that is read. */
    static constexpr size_t maxFileBytes = (size_t) 256 << 20;

    /** Identifies the set in the designer's list and in its palette row; never stored. */
    juce::Uuid setID;

    juce::OwnedArray<CEditableControl> controls;
    juce::String setName;

    /** The set's file; empty for a set never saved or read. */
    juce::String filePath;

    KorvaleObjects* korvaleObjects = nullptr;
    CGlobalsServer* globalsServer = nullptr;

    /** The controls have been read from the file. */
    bool loaded = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CControlSet)
};
