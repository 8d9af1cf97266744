#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The kind of a picture file, told from its first bytes. */
enum TImageFileType
{
    imageTypePNG = 0,
    imageTypeJPEG = 1,
    imageTypeGIF = 2,
    imageTypeSVG = 3,
    imageTypeNone = 4
};

/**
    One picture that the designer shows and stores: a bitmap (PNG, JPEG or GIF) or an SVG
    drawing, together with the file it came from.

    The point is that the file's own bytes stay available: when the picture is stored or
    written out, the wrapper copies its file whenever it can instead of re-encoding the
    pixels, so an SVG stays an SVG and a JPEG keeps its exact bytes. Pictures that arrive
    as bytes are written to a temporary file of the wrapper's own, which it deletes when it
    lets go of the picture. Message thread only.
*/
class CImageWrapper
{
public:
    CImageWrapper() = default;
    ~CImageWrapper();

    /** Lets go of the picture (deleting a temporary file it came from): the empty state. */
    void ClearImage();

    /** Loads the picture from a file; the wrapper deletes the file later when isTemporary is
        set. A failed load leaves the wrapper empty. */
    bool LoadFromFile (const juce::String& path, bool isTemporary);

    /** Loads the picture from the bytes of a picture file, through a temporary file. */
    bool LoadFromMemoryBlock (const juce::MemoryBlock* data);

    /** Width divided by height of the picture; 1.0 when there is none or it has no height. */
    double GetAspectRatio() const;

    /** Writes the picture to a ".png", ".jpg", ".jpeg", ".gif" or ".svg" file: a copy of its own
        file when that has the same extension, else (PNG and JPEG only) the encoded pixels.
        The target is replaced atomically; a failed save leaves it as it was. */
    bool SaveToFile (const juce::String& targetPath) const;

    /** Stores the bytes of the picture's file as a binary property of the tree. */
    void SaveToValueTree (juce::ValueTree& tree, const juce::Identifier& property, juce::UndoManager* undo);

    const juce::Image* GetImage() const { return image.get(); }
    const juce::Drawable* GetDrawable() const { return drawable.get(); }
    TImageFileType GetType() const { return type; }

    /** The file the picture was loaded from when that file is the user's. */
    const juce::String& GetSourcePath() const { return sourcePath; }

    /** The temporary file the picture was loaded from, which the wrapper deletes. */
    const juce::String& GetTemporaryPath() const { return temporaryPath; }

    bool WasLoadedFromTemporaryFile() const { return isTemporary; }

private:
    std::unique_ptr<juce::Image> image;
    std::unique_ptr<juce::Drawable> drawable;
    TImageFileType type = imageTypeNone;
    juce::String sourcePath;
    juce::String temporaryPath;
    bool isTemporary = false;

    JUCE_DECLARE_NON_COPYABLE (CImageWrapper)
};

/** The kind of the picture file at the path; imageTypeNone for anything else, a missing
    file or a directory. */
TImageFileType GetImageType (const juce::String& path);

/** The size of the picture in the file at the path; (0, 0) when nothing can be loaded. */
void GetImageSize (const juce::String& path, int& width, int& height);

/** Asks the user for one existing picture file; its full path, or "" when cancelled. */
juce::String RunOpenImageDialog (const juce::String& startPath, const juce::String& title);
