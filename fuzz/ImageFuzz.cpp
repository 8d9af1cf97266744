// Fuzz target: a picture (PNG, JPEG, GIF or SVG) from outside: as a project's background (kind
// told from the bytes, kept in a temporary file, decoded or parsed), as a resource a control or
// panel shows (and paints), and as a cursor picture of the module API.
#include "FuzzSupport.h"

#include "components/StateImage.h"
#include "core/ImageDataCheck.h"
#include "designer_ui/ImageWrapper.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryBlock bytes (data, size);

    {
        CImageWrapper background;
        background.LoadFromMemoryBlock (&bytes);
        background.GetAspectRatio();
    }

    {
        juce::Image canvas (juce::Image::ARGB, 48, 48, true);
        juce::Graphics g (canvas);
        StateImage picture (nullptr);

        if (picture.LoadSVGToState (StateImage::stateNormal, bytes.getData(), (int) bytes.getSize(),
                                    juce::Uuid::null()))
            picture.Paint (g, StateImage::stateNormal);

        if (picture.LoadImageToState (bytes.getData(), (int) bytes.getSize(), StateImage::stateHover, true,
                                      juce::Uuid::null()))
            picture.Paint (g, StateImage::stateHover);
    }

    DecodeImageData (data, size);
    return 0;
}
