/*
 * Turns SVG texts into pictures for the host's controls and dialogs. The radio and combo functions
 * pick a text by state number and return it unrendered, as a Picture that points at the text.
 * CloseCross and AlertIcon go one step further and pass their text through Render, which parses
 * and draws it anew on each call. CreateCloseButton builds on CloseCross for its three button
 * states.
 */
#include "HostPictures.h"

namespace
{
const char* const radioOnNormal =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">)"
    R"(<circle cx="7.5" cy="7.5" r="7.5" fill="#fbe400"/>)"
    R"(<path d="M4 7.8 L6.4 10.2 L11 5.2" fill="none" stroke="#060606" stroke-width="1.8"/>)"
    R"(</svg>)";

const char* const radioOnDisabled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">)"
    R"(<circle cx="7.5" cy="7.5" r="7.5" fill="#9e8f20"/>)"
    R"(<path d="M4 7.8 L6.4 10.2 L11 5.2" fill="none" stroke="#060606" stroke-width="1.8"/>)"
    R"(</svg>)";

const char* const radioOffNormal =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">)"
    R"(<circle cx="7.5" cy="7.5" r="7" fill="#060606"/>)"
    R"(<circle cx="7.5" cy="7.5" r="7" fill="none" stroke="#ffffff" stroke-width="1"/>)"
    R"(</svg>)";

const char* const radioOffHover =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">)"
    R"(<circle cx="7.5" cy="7.5" r="7" fill="#060606"/>)"
    R"(<circle cx="7.5" cy="7.5" r="7" fill="none" stroke="#fbe400" stroke-width="1"/>)"
    R"(</svg>)";

// Same drawing as radioOnNormal, so a button being pressed already looks checked.
const char* const radioOffPressed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">)"
    R"(<circle cx="7.5" cy="7.5" r="7.5" fill="#fbe400"/>)"
    R"(<path d="M4 7.8 L6.4 10.2 L11 5.2" fill="none" stroke="#060606" stroke-width="1.8"/>)"
    R"(</svg>)";

const char* const radioOffDisabled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">)"
    R"(<circle cx="7.5" cy="7.5" r="7" fill="#060606"/>)"
    R"(<circle cx="7.5" cy="7.5" r="7" fill="none" stroke="#808285" stroke-width="1"/>)"
    R"(</svg>)";

const char* const comboArrowNormal =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#79797a"/>)"
    R"(<path d="M9 12 L14.5 17.5 L20 12" fill="none" stroke="#000000" stroke-width="2.2"/>)"
    R"(</svg>)";

// The outline runs from 0.5 to 28.5 with width 1, so its outer edge lies exactly on the 29 x 29
// square and nothing is clipped.
const char* const comboArrowHover =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#7a7a7a"/>)"
    R"(<rect x="0.5" y="0.5" width="28" height="28" fill="none" stroke="#f9e800" stroke-width="1"/>)"
    R"(<path d="M9 12 L14.5 17.5 L20 12" fill="none" stroke="#010101" stroke-width="2.2"/>)"
    R"(</svg>)";

const char* const comboArrowPushed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#f9e800"/>)"
    R"(<path d="M9 12 L14.5 17.5 L20 12" fill="none" stroke="#010101" stroke-width="2.2"/>)"
    R"(</svg>)";

// Has no background square, unlike the hover and pressed crosses, so whatever lies behind the
// button shows through.
const char* const closeCrossNormal =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<path d="M9.5 9.5 L19.5 19.5 M19.5 9.5 L9.5 19.5" stroke="#1a1a1a" stroke-width="2.4"/>)"
    R"(</svg>)";

const char* const closeCrossHover =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#0a0a0a"/>)"
    R"(<path d="M9.5 9.5 L19.5 19.5 M19.5 9.5 L9.5 19.5" stroke="#fee600" stroke-width="2.4"/>)"
    R"(</svg>)";

const char* const closeCrossPressed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="29" viewBox="0 0 29 29">)"
    R"(<rect x="0" y="0" width="29" height="29" fill="#0a0a0a"/>)"
    R"(<path d="M9.5 9.5 L19.5 19.5 M19.5 9.5 L9.5 19.5" stroke="#8c8c8c" stroke-width="2.4"/>)"
    R"(</svg>)";

// The long path element is split over two literals. The space that starts the second one separates
// two attributes; without it the joined text is not well-formed XML.
const char* const questionIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="46" height="46" viewBox="0 0 46 46">)"
    R"(<circle cx="23" cy="23" r="21" fill="#2f6fd6" stroke="#1c4a9a" stroke-width="2"/>)"
    R"(<path d="M16.5 17.5 C16.5 9.5 29.5 9.5 29.5 17.5 C29.5 22 23 22.5 23 28" fill="none" stroke="#ffffff")"
    R"( stroke-width="4.2"/>)"
    R"(<circle cx="23" cy="34.5" r="2.8" fill="#ffffff"/>)"
    R"(</svg>)";

const char* const warningIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="46" height="46" viewBox="0 0 46 46">)"
                                R"(<path d="M23 3 L44 42 L2 42 Z" fill="#f7d21c" stroke="#8a7100" stroke-width="2"/>)"
                                R"(<path d="M23 15 L23 30" stroke="#000000" stroke-width="4.6"/>)"
                                R"(<circle cx="23" cy="36" r="2.7" fill="#000000"/>)"
                                R"(</svg>)";

const char* const infoIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="46" height="46" viewBox="0 0 46 46">)"
    R"(<path d="M7 2 L31 2 L41 12 L41 44 L7 44 Z" fill="#2f6fd6" stroke="#1c4a9a" stroke-width="2"/>)"
    R"(<path d="M31 2 L31 12 L41 12 Z" fill="#9cc0f5" stroke="#1c4a9a" stroke-width="2"/>)"
    R"(<circle cx="24" cy="15.5" r="3" fill="#ffffff"/>)"
    R"(<path d="M24 21 L24 37" stroke="#ffffff" stroke-width="5"/>)"
    R"(</svg>)";

// Keeps the pointer and does not copy the text, so it may only be given texts that live as long as
// the program, such as the literals above. The length leaves out the closing zero.
HostPictures::Picture Make (const char* text)
{
    return { text, (int) std::strlen (text) };
}
} // namespace

namespace HostPictures
{
// Only 1 means disabled here, whereas in RadioOff 1 means mouse over and 3 disabled, so a state
// number can't be passed to both unchanged.
Picture RadioOn (int index)
{
    return Make (index == 1 ? radioOnDisabled : radioOnNormal);
}

Picture RadioOff (int index)
{
    switch (index)
    {
        case 1:
            return Make (radioOffHover);
        case 2:
            return Make (radioOffPressed);
        case 3:
            return Make (radioOffDisabled);
        // A number outside 1 to 3 falls back to the normal picture, so the caller gets a valid
        // text for every index.
        default:
            return Make (radioOffNormal);
    }
}

Picture ComboArrow (int state)
{
    switch (state)
    {
        case 1:
            return Make (comboArrowHover);
        case 2:
            return Make (comboArrowPushed);
        default:
            return Make (comboArrowNormal);
    }
}

// Draws into a fresh ARGB bitmap. The caller gets an image of the requested size even when the
// text can't be parsed; it is then fully transparent.
juce::Image Render (const Picture& picture, int width, int height)
{
    // The last argument clears the bitmap first; otherwise the parts the drawing doesn't cover
    // would hold undefined pixels.
    juce::Image image (juce::Image::ARGB, width, height, true);
    auto drawable = juce::Drawable::createFromImageData (picture.data, (size_t) picture.size);

    if (drawable != nullptr)
    {
        juce::Graphics g (image);
        // stretchToFit scales width and height separately, so a target with other proportions than
        // the drawing distorts it and leaves no margin.
        drawable->drawWithin (g, { 0.0f, 0.0f, (float) width, (float) height }, juce::RectanglePlacement::stretchToFit,
                              1.0f);
    }

    return image;
}

// State 1 is mouse over and 2 is pressed; any other number gives the normal cross.
juce::Image CloseCross (int state)
{
    const char* text = state == 1 ? closeCrossHover : state == 2 ? closeCrossPressed : closeCrossNormal;
    return Render (Make (text), 29, 29);
}

// These numbers don't follow the order of DialogLayer::Icon, where info is 1 and question is 3.
// Casting that enum to int would swap the two icons, while warning is 2 in both.
juce::Image AlertIcon (int iconType)
{
    switch (iconType)
    {
        case 1:
            return Render (Make (questionIcon), 46, 46);
        case 2:
            return Render (Make (warningIcon), 46, 46);
        case 3:
            return Render (Make (infoIcon), 46, 46);
        default:
            // A null image, not a blank 46 x 46 one, so callers can test its validity to see
            // whether there is an icon to make room for.
            return {};
    }
}

std::unique_ptr<juce::ImageButton> CreateCloseButton()
{
    auto button = std::make_unique<juce::ImageButton> ("Go Away");
    const auto noOverlay = juce::Colours::transparentWhite;
    // The three leading flags size the button to the normal picture now, rescale the pictures if
    // it is resized later, and keep their proportions. The pictures follow in the order normal,
    // over, down, each at full opacity and with a transparent overlay so that its colours stay
    // unchanged. The final 0.0f turns off the alpha hit test: the whole rectangle takes clicks,
    // where a higher threshold would leave just the strokes of the normal cross clickable.
    button->setImages (true, true, true, CloseCross (0), 1.0f, noOverlay, CloseCross (1), 1.0f, noOverlay,
                       CloseCross (2), 1.0f, noOverlay, 0.0f);
    return button;
}
} // namespace HostPictures
