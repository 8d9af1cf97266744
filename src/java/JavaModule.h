#pragma once

#include "ModuleDescription.h"
#include "modules/Module.h"

class JavaEngine;

/**
    The rack module whose behaviour lives in a Java object: an instance of a subclass of
    korvale/core/KorvaleModule, created in the process's virtual machine.

    The native side keeps the panel, the components, the resources and the preset state, reads
    and writes the module package, and forwards every event the Java side must see to the Java
    object through the engine's call helpers, so no Java exception ever reaches it.

    Message thread only.
*/
class ValueTreeWriter;

class JavaModule : public Module
{
public:
    /** An empty 200 x 360 panel, filled later by Load. */
    explicit JavaModule (KorvaleObjects* objects);

    /** A duplicate of `source`, connected to a new Java object of the same class. */
    explicit JavaModule (JavaModule* source);

    ~JavaModule() override;

    //==============================================================================
    /** Reads a module package and connects the module's Java object; true on success. */
    bool Load (juce::String path);
    bool Load (juce::InputStream* stream);

    /** The most a module package may be: far above any real one (its jars and resources). */
    static constexpr size_t maxPackageBytes = (size_t) 256 << 20;

    /** The package tree the whole stream holds; invalid for a package that is damaged, truncated,
        has trailing data or is larger than a package can be. Needs no Java; safe on any thread. */
    static juce::ValueTree ReadPackageTree (juce::InputStream& stream);

    /** A package around a jar the program ships: its class, panel size, name table and resource
        records ("resources", none when not given); empty (and logged with the name given) when
        the jar is missing. */
    static juce::MemoryBlock MakeShippedPackage (const juce::File& jarFile, const juce::String& whatForLog,
                                                 const juce::String& className, int width, int height,
                                                 const juce::ValueTree& resourceLookup,
                                                 const juce::ValueTree& resources = {});

    /** Creates the Java object of the class and calls its start-up callbacks; true when it is connected. */
    bool ConnectToModule (const char* moduleClassName, unsigned int moduleId, jobject existing);

    /** The Java package of the module's class in dotted form (the whole name when it has no package). */
    juce::String GetPackageName();

    /** Appends the resource records of the module and its components; true when `resources` has any. */
    bool SaveResources (juce::ValueTree& resources);

    /** Writes the tree of the type that SaveResources would fill, straight from the resources' bytes. */
    void WriteResources (ValueTreeWriter& writer, const juce::Identifier& type);

    /** Appends a record ("r" and its index in the list) for each resource of the list. */
    static void AppendResourceRecords (const juce::Array<KorvResource*>& list, juce::ValueTree& resources);

    /** Binds the native methods of korvale/core/KorvaleModule (called while the engine starts). */
    static void RegisterJavaFunctions (JavaEngine* engine);

    /** The module API's code of a key (0 for keys outside its table). */
    static int GetApiKeyCode (const juce::KeyPress& key);

    /** While true the module natives that open a drop-down, a message box or a file dialog
        return at once without showing anything: set in the designer, cleared in client instances. */
    static bool bAllowPopups;

    //==============================================================================
    bool keyPressed (const juce::KeyPress& key) override;
    void CopyExtraStuff (Module* source, bool withUndo) override;
    void RandomizeModule() override;
    void ResetModule() override;
    bool CanBeBypassed() override;
    void Bypass (bool bypass, bool withUndo) override;
    void LoadFromPresetTree (const juce::ValueTree& tree) override;
    void SaveToPresetTree (juce::ValueTree& tree) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    juce::String GetTooltipText (KorvaleComponent* component) override;
    using Module::GetTooltipText;

    /** Writes a module package to `path`, through a temporary file in the same folder. */
    virtual bool Save (juce::String path, bool withHeight);

    virtual juce::String GetCopyrightMessage() const { return copyrightMessage; }

    /** The class name the engine stored, in internal form; with `shortName` only the part after the last "/". */
    virtual juce::String ModuleClassName (bool shortName);

    /** Gives back the module skin's resources, then deletes the module (every module kind built on it). */
    void Destroy() override { UnloadSkinAndDelete(); }

    void GetResourcesUsed (juce::Array<KorvResource*>& list) override;

    /** The jar files a package written from this module carries (none for a plain Java module). */
    virtual int NumJarFiles() const { return 0; }
    virtual bool GetJarData (int index, juce::ValueTree& into, const juce::String& propertyName);

    virtual juce::String GetClassName() const { return className; }

    /** Hands a value the user typed for one of the module's components to the Java object's "EditComponentValue". */
    void EditComponentValue (jobject component, double value, juce::String text);

    /** Tells the Java object that the list of variations changed. */
    virtual void OnShapshotListChanged();

    //==============================================================================
    /** The Java class name in internal form, from the package information. */
    juce::String className;

    /** The Java object exists and its Initialize callback was found and called. */
    bool isConnected = false;

    /** One of the program's own module classes: a class-loader reset keeps it. */
    bool isBuiltInClass = false;

    /** This module's copy of its class's record. */
    ModuleDescription description;

    int panelHeight = 0;
    juce::String copyrightMessage;
    int buildNumber = 0;

    /** Hexadecimal ids of resources used besides those of the skin and the components. */
    juce::StringArray extraResourceIds;

    /** The resources the package brought in; each is given back when the module goes. */
    juce::Array<juce::Uuid> loadedResourceIds;

    jmethodID fileDroppedMethod = nullptr;
    jmethodID keyPressMethod = nullptr;

    /** Custom mouse cursors by name. */
    juce::HashMap<juce::String, juce::MouseCursor> customCursors{ 101 };

    /** The resources whose images became custom cursors: each cursor holds a use of its image,
        given back when the module goes. */
    juce::Array<juce::Uuid> cursorResourceIds;

private:
    bool LoadPackage (juce::InputStream& stream, const juce::String& source);
    bool RegisterClassesOfJar (const juce::MemoryBlock& jarBytes);

    JUCE_DECLARE_NON_COPYABLE (JavaModule)
};
