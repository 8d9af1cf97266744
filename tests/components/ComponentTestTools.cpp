/*
 * Supports resource tests: it removes shared objects after each test, writes files under the
 * test's home, builds small pictures in memory and captures standard error. The capture redirects
 * file descriptor 2 to a temporary file, so it catches C and C++ output alike, and the real target
 * must be put back afterwards.
 */
#include "ComponentTestTools.h"
#include "components/SVNCache.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

void ResourceTest::TearDown()
{
    ResourceManager::DeleteInstance();
    delete SVNCache::svnc;
}

int ResourceTest::UseCount (const juce::Uuid& id)
{
    // Held as a raw pointer, so the lookup adds no reference of its own to the count.
    auto* resource = Resources().FindResource (id, false);
    return resource != nullptr ? resource->getReferenceCount() : 0;
}

juce::File ResourceTest::Write (const juce::String& relativePath, const juce::MemoryBlock& bytes)
{
    auto file = home.GetFolder().getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

juce::File ResourceTest::Write (const juce::String& relativePath, const juce::String& text)
{
    return Write (relativePath, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::MemoryBlock PngOf (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::String SvgOf (const juce::String& fill, int w, int h)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String (w) + "\" height=\"" + juce::String (h) +
           "\" viewBox=\"0 0 " + juce::String (w) + " " + juce::String (h) + "\"><rect x=\"0\" y=\"0\" width=\"" +
           juce::String (w) + "\" height=\"" + juce::String (h) + "\" fill=\"" + fill + "\"/></svg>";
}

StandardErrorCapture::StandardErrorCapture() : file (juce::File::createTempFile ("stderr"))
{
    // Text buffered before the capture must still go to the old target and not into the file.
    std::cerr.flush();
    std::fflush (stderr);
    // This copy is the only way back to the original target once descriptor 2 is replaced.
    savedDescriptor = ::dup (2);
    auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2 (descriptor, 2);
    ::close (descriptor);
}

StandardErrorCapture::~StandardErrorCapture()
{
    // Puts standard error back if the test has not done so, before the file goes away.
    Take();
    file.deleteFile();
}

juce::String StandardErrorCapture::Take()
{
    if (savedDescriptor >= 0)
    {
        // Without this, captured text still in a buffer would miss the file and come out on the
        // restored target.
        std::cerr.flush();
        std::fflush (stderr);
        ::dup2 (savedDescriptor, 2);
        ::close (savedDescriptor);
        // Marks the capture as ended, so a further call only reads the file again.
        savedDescriptor = -1;
    }

    return file.loadFileAsString();
}
