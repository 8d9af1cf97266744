#pragma once

#include "designer_controls/EditableControl.h"

class CImageWrapper;

/** What the image and the animation controls share about image files and their sizes. */
namespace ImageControlFiles
{
/** An image of w by h pixels fitted into the module being designed, its aspect ratio kept
    (each side truncated); the size itself when it fits or there is no module. */
juce::Point<int> FitIntoModule (const CEditableControl& control, int w, int h);

/** Writes a decoded image into a new file "image image" with its kind's extension (a number in
    brackets when the name is taken) in the designer's temporary folder (the system's without a
    hub), queues it for deletion with the hub, and answers its path; empty when nothing was written. */
juce::String WriteToTemporaryFile (CEditableControl& control, const CImageWrapper& image);

/** The folder of the last image chosen, when the hub has one that exists; else empty. */
juce::String LastImageFolder (const CEditableControl& control);
} // namespace ImageControlFiles
