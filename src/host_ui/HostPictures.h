#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The host style's own artwork, as SVG texts compiled into the program: radio buttons,
    combo-box arrows, the close cross of dialog frames and the message-box icons. The texts
    stay at fixed addresses for the program's life, as the shared SVG cache requires.
*/
namespace HostPictures
{
/** An SVG text with its length in bytes. */
struct Picture
{
    const char* data;
    int size;
};

Picture RadioOn (int index);    // 0 normal, 1 disabled
Picture RadioOff (int index);   // 0 normal, 1 mouse over, 2 pressed, 3 disabled
Picture ComboArrow (int state); // 0 normal, 1 mouse over, 2 pressed

/** A picture drawn into a bitmap of the given size. */
juce::Image Render (const Picture& picture, int width, int height);

/** The 29 x 29 close cross of dialog frames and windows: normal, mouse over, pressed. */
juce::Image CloseCross (int state);

/** The 46 x 46 message-box icons: 1 question, 2 warning, 3 information; others give none. */
juce::Image AlertIcon (int iconType);

/** A new close button named "Go Away" showing the three close-cross pictures at their size. */
std::unique_ptr<juce::ImageButton> CreateCloseButton();
} // namespace HostPictures
