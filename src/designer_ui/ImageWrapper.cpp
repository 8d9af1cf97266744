/*
 * Loads, measures, saves and stores one picture while keeping the bytes of its file in reach. A
 * path is first classified by content, then decoded into either a bitmap or a drawable, and the
 * file is remembered along with whether it is temporary. Bytes from memory are written to a
 * temporary file and then take the same route. Saving and storing look for that remembered file
 * first and encode pixels when no fitting file is left. A path that is not absolute becomes an
 * empty File in every function here that takes one.
 */
#include "ImageWrapper.h"
#include "core/BoundedFile.h"

#include "core/ImageDataCheck.h"
#include "core/SvgDataCheck.h"
#include "designer_ui/mdUtilities.h"
#include "host_ui/DialogLayer.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

namespace
{
// The juce::File constructor expects an absolute path, so anything else is mapped to an empty File
// instead of being resolved against the working directory.
juce::File FileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** The bitmap kind told by a file's first bytes (up to 24 of them). */
TImageFileType GetBitmapType (const juce::uint8* header, int numRead)
{
    // The count is tested before any byte is read, so an empty block, whose data pointer may be
    // null, falls through to imageTypeNone.
    if (numRead >= 4 && header[1] == 'P' && header[2] == 'N' && header[3] == 'G')
        return imageTypePNG;

    // The second signature reaches up to byte 23, so both forms are tested only when the full 24
    // bytes were read.
    if (numRead >= 24 && ((header[0] == 0xff && header[1] == 0xd8 && header[2] == 0xff) ||
                          (header[20] == 'j' && header[21] == 'p' && header[22] == '2' && header[23] == ' ')))
        return imageTypeJPEG;

    if (numRead >= 4 && header[0] == 'G' && header[1] == 'I' && header[2] == 'F')
        return imageTypeGIF;

    return imageTypeNone;
}

// An SVG has no fixed first bytes, so the whole block has to parse as a drawing. That costly test
// runs only after the bitmap signatures have failed.
TImageFileType GetImageTypeOfData (const juce::MemoryBlock& data)
{
    auto type =
        GetBitmapType (static_cast<const juce::uint8*> (data.getData()), (int) juce::jmin<size_t> (data.getSize(), 24));

    if (type != imageTypeNone)
        return type;

    if (SvgDataCheck::CreateDrawable (data.getData(), data.getSize()) != nullptr)
        return imageTypeSVG;

    return imageTypeNone;
}

// The extension matters later: SaveToFile copies a remembered file only when its extension equals
// the target's, so a temporary file has to be named after its real content.
const char* GetExtensionOfType (TImageFileType type)
{
    switch (type)
    {
        case imageTypePNG:
            return ".png";
        case imageTypeJPEG:
            return ".jpg";
        case imageTypeGIF:
            return ".gif";
        case imageTypeSVG:
            return ".svg";
        case imageTypeNone:
            break;
    }

    return "";
}

/** Decodes a bitmap file, refusing bytes that would not decode cleanly. */
juce::Image LoadBitmap (const juce::File& file)
{
    auto image = DecodeImageFile (file);

    if (! image.isValid())
        WriteLogLine ("Picture could not be decoded: " + file.getFullPathName());

    return image;
}

/** Width and height of a drawing, truncated to whole numbers: the content area of what the
    SVG parser builds, the drawable bounds of anything else. */
juce::Point<int> GetDrawableSize (const juce::Drawable& drawable)
{
    auto bounds = drawable.getDrawableBounds();

    if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        bounds = composite->getContentArea();

    // Truncation can reach zero: a drawing of 40.7 by 0.9 becomes 40 by 0, which GetAspectRatio
    // then answers with 1.0.
    return { (int) bounds.getWidth(), (int) bounds.getHeight() };
}

/** Logs a write that failed; true when it succeeded. */
bool Written (const juce::Result& result)
{
    if (result.failed())
        WriteLogLine ("Could not write " + result.getErrorMessage());

    return result.wasOk();
}

// Creates the target's folder first, which also succeeds when it exists already, then lets the
// given format encode into the stream that AtomicFile supplies. The lambda's return value passes
// the encoder's success or failure on to the write.
bool WriteEncodedImage (const juce::File& target, const juce::Image& image, juce::ImageFileFormat& format)
{
    if (! target.getParentDirectory().createDirectory())
    {
        WriteLogLine ("Could not create the folder of " + target.getFullPathName());
        return false;
    }

    return Written (
        AtomicFile::Write (target, [&] (juce::OutputStream& out) { return format.writeImageToStream (image, out); }));
}

/** A new file name for a picture in the designer's private temporary folder; invalid when there is none. */
juce::File NewTemporaryImageFile (const juce::String& extension)
{
    auto folder = PlatformPaths::GetDesignerTempFolder();
    // A name of its own each time: counting up past every earlier picture grew with the folder.
    return folder == juce::File()
               ? juce::File()
               : folder.getNonexistentChildFile ("tempImage " + juce::Uuid().toString(), extension, true);
}
} // namespace

//==============================================================================
CImageWrapper::~CImageWrapper()
{
    ClearImage();
}

// Returns every field to its initial state. The file has to be deleted before temporaryPath is
// cleared, because that path is the only thing consulted to find it.
void CImageWrapper::ClearImage()
{
    image.reset();
    drawable.reset();
    type = imageTypeNone;

    if (IsExistingFile (temporaryPath))
        juce::File (temporaryPath).deleteFile();

    temporaryPath.clear();
    isTemporary = false;
    sourcePath.clear();
}

bool CImageWrapper::LoadFromFile (const juce::String& path, bool temporary)
{
    // Clearing comes first, so each failure below leaves the wrapper empty. It also deletes the
    // previous temporary file, so the path passed in must not be that file or a reference to one
    // of this wrapper's own path strings.
    ClearImage();

    if (path.containsChar ('\\'))
        return false;

    // The type comes from the content and not from the extension: PNG data in a file named "a.jpg"
    // loads as imageTypePNG.
    auto fileType = GetImageType (path);

    if (fileType == imageTypeNone)
        return false;

    auto file = FileFromPath (path);

    if (fileType == imageTypeSVG)
    {
        drawable = SvgDataCheck::CreateDrawable (file);

        if (drawable == nullptr)
            return false;

        type = imageTypeSVG;
        sourcePath = file.getFullPathName();
        isTemporary = temporary;

        // A temporary drawing is the wrapper's to delete like a temporary bitmap.
        if (temporary)
            temporaryPath = sourcePath;

        return true;
    }

    auto loaded = LoadBitmap (file);

    if (! loaded.isValid())
    {
        // Neither path has been set yet, so a failed load deletes no file, not even one passed as
        // temporary. LoadFromMemoryBlock therefore removes its own file when this returns false.
        ClearImage();
        return false;
    }

    // For a bitmap exactly one of the two paths is filled, chosen by the flag. SaveToFile and
    // SaveToValueTree look at both.
    image = std::make_unique<juce::Image> (loaded);
    type = fileType;
    isTemporary = temporary;
    (temporary ? temporaryPath : sourcePath) = file.getFullPathName();
    return true;
}

bool CImageWrapper::LoadFromMemoryBlock (const juce::MemoryBlock* data)
{
    ClearImage();

    if (data == nullptr)
        return false;

    // The type is settled before anything is written, so unrecognised bytes never reach the disk
    // and the temporary file gets a matching extension.
    auto dataType = GetImageTypeOfData (*data);

    if (dataType == imageTypeNone)
        return false;

    auto file = NewTemporaryImageFile (GetExtensionOfType (dataType));

    if (! Written (AtomicFile::WriteData (file, data->getData(), data->getSize())))
        return false;

    if (! LoadFromFile (file.getFullPathName(), true))
    {
        // Bytes that looked like a picture but do not decode: the file is nobody's now.
        file.deleteFile();
        return false;
    }

    return true;
}

double CImageWrapper::GetAspectRatio() const
{
    juce::Point<int> size;

    if (image != nullptr)
        size = { image->getWidth(), image->getHeight() };
    else if (drawable != nullptr)
        size = GetDrawableSize (*drawable);
    else
        return 1.0;

    // A height of zero would divide by zero below.
    if (size.y < 1)
        return 1.0;

    // A picture of 300 by 200 gives 1.5; without the casts, integer division would give 1.
    return (double) size.x / (double) size.y;
}

// Works in three stages: refuse targets that cannot fit, copy a remembered file with the target's
// extension, and otherwise encode the pixels as PNG or JPEG.
bool CImageWrapper::SaveToFile (const juce::String& targetPath) const
{
    if ((image == nullptr && drawable == nullptr) || targetPath.isEmpty())
        return false;

    auto target = FileFromPath (targetPath);
    auto extension = target.getFileExtension().toLowerCase();
    auto isJPEG = extension == ".jpg" || extension == ".jpeg";
    auto isBitmapOutput = extension == ".png" || isJPEG || extension == ".gif";

    if (target == juce::File() || (! isBitmapOutput && extension != ".svg"))
        return false;

    // Refuses to cross between drawings and bitmaps. An SVG saved as ".png" compares true with
    // true, a PNG saved as ".svg" compares false with false, and both stop here.
    if (isBitmapOutput == (type == imageTypeSVG))
        return false;

    // The first file with the same extension, ignoring case, decides the outcome: if its copy
    // fails, the save fails and nothing is encoded instead. Since ".jpg" and ".jpeg" differ as
    // text, saving "a.jpg" as "b.jpeg" goes on to the encoder.
    for (auto* candidate : { &temporaryPath, &sourcePath })
    {
        juce::File source (IsExistingFile (*candidate) ? *candidate : juce::String());

        if (source.existsAsFile() && source.getFileExtension().equalsIgnoreCase (target.getFileExtension()))
            return target.getParentDirectory().createDirectory() && Written (AtomicFile::Copy (source, target));
    }

    // Encoding needs pixels, so a drawing without a file to copy ends here.
    if (image == nullptr)
        return false;

    if (extension == ".png")
    {
        juce::PNGImageFormat png;
        return WriteEncodedImage (target, *image, png);
    }

    if (isJPEG)
    {
        juce::JPEGImageFormat jpeg;
        return WriteEncodedImage (target, *image, jpeg);
    }

    // GIF and SVG cannot be encoded.
    return false;
}

void CImageWrapper::SaveToValueTree (juce::ValueTree& tree, const juce::Identifier& property, juce::UndoManager* undo)
{
    if (image == nullptr && drawable == nullptr)
        return;

    juce::File file;
    auto madeForThis = false;

    for (auto* candidate : { &sourcePath, &temporaryPath })
    {
        if (IsExistingFile (*candidate))
        {
            file = juce::File (*candidate);
            break;
        }
    }

    // Both files are gone. A bitmap of any type is encoded anew as PNG, so a JPEG would be stored
    // as PNG data. A drawing cannot be encoded, so SaveToFile returns false and the property is
    // left untouched.
    if (file == juce::File())
    {
        file = NewTemporaryImageFile (type == imageTypeSVG ? ".svg" : ".png");

        if (file == juce::File() || ! SaveToFile (file.getFullPathName()))
            return;

        madeForThis = true;
    }

    juce::MemoryBlock data;

    // A failed or empty read leaves the property's earlier value in place.
    if (BoundedFile::Read (file, maxImageFileBytes, data).wasOk() && ! data.isEmpty())
        tree.setProperty (property, juce::var (std::move (data)), undo);

    // Only the file created above is removed; one found through sourcePath or temporaryPath still
    // belongs to the loaded picture.
    if (madeForThis)
        file.deleteFile();
}

//==============================================================================
TImageFileType GetImageType (const juce::String& path)
{
    auto file = FileFromPath (path);

    // The header is read through a stream, which would wait on a FIFO for ever.
    if (! BoundedFile::IsRegularFile (file))
        return imageTypeNone;

    juce::uint8 header[24] = {};
    int numRead = 0;

    {
        // The inner scope closes this stream before the SVG test reads the same file again.
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return imageTypeNone;

        numRead = in.read (header, (int) sizeof (header));
    }

    auto type = GetBitmapType (header, numRead);

    if (type != imageTypeNone)
        return type;

    if (SvgDataCheck::CreateDrawable (file) != nullptr)
        return imageTypeSVG;

    return imageTypeNone;
}

// Both results are zeroed first, so every early exit reports 0 by 0. Anything not measured as a
// drawing goes to the bitmap decoder, which logs when it fails.
void GetImageSize (const juce::String& path, int& width, int& height)
{
    width = 0;
    height = 0;

    auto file = FileFromPath (path);

    if (! file.existsAsFile())
        return;

    if (GetImageType (path) == imageTypeSVG)
    {
        if (auto drawing = SvgDataCheck::CreateDrawable (file))
        {
            auto size = GetDrawableSize (*drawing);
            width = size.x;
            height = size.y;
            return;
        }
    }

    auto image = LoadBitmap (file);

    if (image.isValid())
    {
        width = image.getWidth();
        height = image.getHeight();
    }
}

// Waits for the user's answer and returns the path only if the chosen file exists. The filter goes
// by file name alone; the content is judged later, when the path is loaded.
juce::String RunOpenImageDialog (const juce::String& startPath, const juce::String& title)
{
    auto answer = DialogLayer::ShowModal (
        DialogLayer::MakeFileChooser (title, FileFromPath (startPath), "*.jpg;*.jpeg;*.png;*.svg;*.gif", false));

    if (answer.files.isEmpty())
        return {};

    auto chosen = answer.files.getFirst();
    return chosen.existsAsFile() ? chosen.getFullPathName() : juce::String();
}
