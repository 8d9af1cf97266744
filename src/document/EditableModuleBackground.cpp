/*
 * Builds the module's background at normal and double resolution and shows it as a skin.
 * UpdateCustomBackgroundImage finds the source pictures, or goes to
 * UpdateCustomBackgroundImageFromColor when the module has no custom skin or no usable picture.
 * Both paint background controls and then screws over the result and end in UpdateBackgroundSkin,
 * which writes PNG files where needed, replaces the registered resources and has
 * ShowBackgroundSkin load the skin and tell the listeners. The settings live in moduleTree, while
 * the "changed" flags tell the next update to read a newly chosen file instead of the picture in
 * memory. ScopedBackgroundObjectsRender bakes the background controls into the skin for its own
 * lifetime.
 */
#include "EditableModule.h"
#include "prefs/LogLine.h"
#include "prefs/AtomicFile.h"
#include "prefs/PlatformPaths.h"
#include "components/ResourceManager.h"
#include "components/StateImage.h"
#include "designer_ui/QuickPngWriter.h"

#include <fcntl.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace
{
juce::String Flag (bool value)
{
    return value ? "1" : "0";
}

// The empty path is ruled out first, so "no file" can be passed as an empty string throughout, and
// UpdateBackgroundSkin then turns to the picture in memory.
bool IsFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File (path).existsAsFile();
}

/** Loads a picture unless the path is one of another platform's. */
bool LoadImageFile (CImageWrapper& wrapper, const juce::String& path)
{
    // Returns before the wrapper is touched, so whatever it held stays in it. Callers therefore go
    // by the returned value or ask HoldsImage afterwards.
    if (path.containsChar ('\\'))
        return false;

    return wrapper.LoadFromFile (path, false);
}

// A wrapper may hold a bitmap or a vector drawable; either one counts as a picture.
bool HoldsImage (const CImageWrapper& wrapper)
{
    return wrapper.GetImage() != nullptr || wrapper.GetDrawable() != nullptr;
}

// Prefers the file the picture came from over its temporary copy. The result may be empty, which
// callers take as "nothing to reload".
juce::String WrapperPath (const CImageWrapper& wrapper)
{
    return wrapper.GetSourcePath().isNotEmpty() ? wrapper.GetSourcePath() : wrapper.GetTemporaryPath();
}
} // namespace

juce::File CEditableModule::GetModuleDesignerTempFolder() const
{
    return PlatformPaths::GetDesignerTempFolder();
}

// Collects the hex digits of the text into a 32-bit ARGB value and skips every other character.
// "0xff102030" gives 0xff102030: the leading 0 adds nothing and the x is skipped. Empty text gives
// 0, and with more than eight digits the earliest are shifted out. The top byte is alpha, so the
// text needs eight digits to carry one.
juce::Colour CEditableModule::ReadBackgroundColour (const juce::String& text)
{
    juce::uint32 value = 0;

    for (auto c : text)
    {
        auto digit = juce::CharacterFunctions::getHexDigitValue (c);

        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }

    return juce::Colour (value);
}

void CEditableModule::StoreBackgroundInfo (TModuleBackgroundInfo& info) const
{
    // Anything but "custom", a missing property included, counts as a plain colour.
    // UpdateCustomBackgroundImage makes the same test, so the two have to change together.
    info.bUseColor = moduleTree.getProperty (idSkin).toString() != "custom";
    info.bShowScrews = moduleTree.getProperty (showScrewsOnBackground);
    info.backgroundColor = ReadBackgroundColour (moduleTree.getProperty (backgroundColor).toString());
    info.backgroundImageFile = moduleTree.getProperty (backgroundImageFile).toString();
    info.backgroundImageFileName = moduleTree.getProperty (backgroundImageFileName).toString();
    info.bgImageTempFile = moduleTree.getProperty (bgImageTempFile).toString();
    info.hiResBackgroundImageFile = moduleTree.getProperty (hiResBackgroundImageFile).toString();
    info.hiResBackgroundImageFileName = moduleTree.getProperty (hiResBackgroundImageFileName).toString();
    info.hiResBgImageTempFile = moduleTree.getProperty (hiResBgImageTempFile).toString();
}

//==============================================================================
juce::Image CEditableModule::GenerateModuleBackgroundFromColor (juce::Colour colour, bool bHiRes) const
{
    // The scale is also the frame's thickness: one pixel at normal size and two at double size,
    // which look equally thick on screen.
    const int s = bHiRes ? 2 : 1;
    const int w = s * getWidth(), h = s * getHeight();

    // A module without a size gives a null image, which UpdateCustomBackgroundImageFromColor
    // passes on as a null pointer.
    if (w < 1 || h < 1)
        return {};

    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto black = juce::Colour (0xff000000);

    // Draws the black frame ring by ring from the outside in. Both w and h are multiples of s and
    // at least s here, so the indices stay inside the image.
    for (int k = 0; k < s; ++k)
    {
        for (int x = 0; x < w; ++x)
        {
            pixels.setPixelColour (x, k, black);
            pixels.setPixelColour (x, h - 1 - k, black);
        }

        for (int y = 0; y < h; ++y)
        {
            pixels.setPixelColour (k, y, black);
            pixels.setPixelColour (w - 1 - k, y, black);
        }
    }

    // The upper 60 percent is flat colour and the rest darkens towards 90 percent. With h = 100, g
    // is 60 and n is 40: rows 1 to 59 are flat and rows 60 to 98 are shaded.
    const int g = (int) (0.6 * (double) h);
    const int n = h - g;

    // The lower of the two limits keeps the flat part off the bottom frame in a very low image:
    // with h = 2 and s = 2, g is 1 but h - s is 0, so no row is filled.
    for (int y = s; y < juce::jmin (g, h - s); ++y)
        for (int x = s; x < w - s; ++x)
            pixels.setPixelColour (x, y, colour);

    for (int y = g; y < h - s; ++y)
    {
        // The factor runs from 1.0 at row g down to just above 0.9, so a channel can't exceed 255.
        // For h = 100, row 80 gives 1.0 + (20 / 40) * -0.1 = 0.95, and a red of 210 becomes 199
        // after truncation.
        const double f = 1.0 + ((double) (y - g) / (double) n) * (0.9 - 1.0);
        const auto shaded =
            juce::Colour ((juce::uint8) (int) (f * colour.getRed()), (juce::uint8) (int) (f * colour.getGreen()),
                          (juce::uint8) (int) (f * colour.getBlue()), (juce::uint8) 255);

        for (int x = s; x < w - s; ++x)
            pixels.setPixelColour (x, y, shaded);
    }

    return image;
}

bool CEditableModule::HasBackgroundObjects() const
{
    for (auto* control : controls)
        if (IsBackground (control))
            return true;

    return false;
}

// Paints the controls that IsBackground accepts straight into the picture, in the order of the
// controls list, so later ones cover earlier ones. Null images and modules without such controls
// are left alone before a graphics context is opened.
void CEditableModule::AddBackgroundObjectsToBackgroundImage (juce::Image& image, bool bHiRes)
{
    if (image.isNull())
        return;

    if (! HasBackgroundObjects())
        return;

    juce::Graphics g (image);

    // Controls paint in module coordinates. Scaling the context doubles positions and sizes alike,
    // so a control at x = 10 starts at pixel 20 and needs no knowledge of the resolution.
    if (bHiRes)
        g.addTransform (juce::AffineTransform::scale (2.0f, 2.0f));

    for (auto* control : controls)
    {
        auto* component = control->component;

        if (! IsBackground (control) || component == nullptr)
            continue;

        auto x = component->getX(), y = component->getY();
        // setOrigin is relative to the current origin, so the opposite shift after painting is
        // needed; without it, each control would be displaced by the positions of those before it.
        g.setOrigin (x, y);
        component->paint (g);
        g.setOrigin (-x, -y);
        WriteLogLine ("AddBackgroundObjectsToBackgroundImage: added object at x = " + juce::String (x) +
                      ", y = " + juce::String (y) + ", hi-res = " + Flag (bHiRes) + ", w = " +
                      juce::String (component->getWidth()) + ", h = " + juce::String (component->getHeight()));
    }
}

// Draws up to four screws into the picture and, when the set has to be renewed, rebuilds the
// screws in screwsLayer too. The chosen pictures are kept in screwImages, so the normal and the
// double-size background, and later updates, show the same screws.
void CEditableModule::AddScrewsToImage (juce::Image& image, bool bHiRes)
{
    if (image.isNull())
        return;

    const bool worn = moduleTree.getProperty (useWornScrews);

    // A set with fewer than four screws, for example after a picture failed to load, is chosen
    // afresh on the next call, as is one of the wrong kind after useWornScrews changed.
    if (screwImages.size() < 4 || bScrewImagesAreWorn != worn)
    {
        screwImages.clear();
        juce::Random random (juce::Time::currentTimeMillis());
        // Without a globals server the count is 0; no screw is then loaded and the layer is left
        // empty.
        const int n = globalsServer == nullptr ? 0
                      : worn                   ? globalsServer->GetNumWornScrewImages()
                                               : globalsServer->GetNumNewScrewImages();

        if (n >= 1)
        {
            for (int k = 0; k < 4; ++k)
            {
                auto index = n > 1 ? random.nextInt (n - 1) : 0;
                auto path =
                    worn ? globalsServer->GetWornScrewImageInfo (index) : globalsServer->GetNewScrewImageInfo (index);
                auto wrapper = std::make_unique<CImageWrapper>();

                // A picture that doesn't load is left out, so screwImages can end up shorter than
                // four. The loops below go by its size for that reason.
                if (LoadImageFile (*wrapper, path))
                    screwImages.add (wrapper.release());
            }

            bScrewImagesAreWorn = worn;
        }

        screwsLayer->DeleteScrews();

        for (int k = 0; k < juce::jmin (4, screwImages.size()); ++k)
        {
            auto screw = std::make_unique<CScrew> (screwImages[k]);
            // Screws are decoration lying over the module, so clicks have to pass through them.
            screw->setInterceptsMouseClicks (false, false);
            screw->setSize (13, 13);
            screwsLayer->AddScrew (std::move (screw));
        }

        screwsLayer->resized();
    }

    // Screws are 13 pixels wide with a margin of 2 above and below; the side margin is 1 on
    // modules narrower than 30 and 2 otherwise, all doubled for high resolution. A module 45 wide
    // gives wm = 90 and side = 4 at double size, so the screws start at x = 4 and x = 90 - (26 +
    // 4) = 60.
    const int s = bHiRes ? 26 : 13;
    const int top = bHiRes ? 4 : 2;
    const int moduleWidth = getWidth();
    const int side = (bHiRes ? 2 : 1) * (moduleWidth < 30 ? 1 : 2);
    const int wm = moduleWidth * (bHiRes ? 2 : 1);
    const bool narrow = moduleWidth < 20;
    juce::Graphics g (image);

    for (int k = 0; k < screwImages.size(); ++k)
    {
        auto* drawable = screwImages[k]->GetDrawable();

        if (drawable == nullptr)
            continue;

        // Screws 0 and 1 are the top pair and 2 and 3 the bottom pair; even numbers are on the
        // left.
        const int y = k < 2 ? top : image.getHeight() - (s + top);
        int x;

        // Below a width of 20 there is no room for two side by side, so the even ones are centred
        // and the odd ones dropped. At width 15, x is (15 - 13) / 2 = 1; the lower limit of 0
        // serves modules narrower than a screw.
        if (k % 2 == 0)
            x = narrow ? juce::jmax (0, (wm - s) / 2) : side;
        else if (narrow)
            continue;
        else
            x = image.getWidth() - (s + side);

        drawable->drawWithin (g, juce::Rectangle<float> ((float) x, (float) y, (float) s, (float) s),
                              juce::RectanglePlacement::stretchToFit, 1.0f);
    }
}

//==============================================================================
ScopedBackgroundObjectsRender::ScopedBackgroundObjectsRender (CEditableModule& owner)
    : module (&owner), active (owner.HasBackgroundObjects())
{
    WriteLogLine ("FinishRenderToModule: need to update bg = " + Flag (active));

    // The answer is stored at construction, and the destructor goes by it. What was rendered is
    // thus undone even if the controls change in between, and nothing is rendered twice for a
    // module without background controls.
    if (! active)
        return;

    // Painted as they run: no selection marks in the picture.
    SetPreviewMode (true);
    // The rendering is temporary and can write tree properties on its way, for example through
    // ClearCustomBackgroundImages, so it runs with undo suspended.
    const ScopedUndoSuspension quiet (owner.GetGlobalsServer(), true);
    owner.UpdateCustomBackgroundImage (true, true);
}

ScopedBackgroundObjectsRender::~ScopedBackgroundObjectsRender()
{
    if (! active || module == nullptr)
        return;

    WriteLogLine ("FinishRenderToModule: about to restore background");
    const ScopedUndoSuspension quiet (module->GetGlobalsServer(), true);
    // Composes the background again without the controls, forced so that the source pictures are
    // reloaded. The controls leave preview mode only afterwards.
    module->UpdateCustomBackgroundImage (true, false);
    // Returns the controls to what the module's test mode calls for now, not to a remembered
    // earlier state.
    SetPreviewMode (module->IsInTestMode());
}

void ScopedBackgroundObjectsRender::SetPreviewMode (bool preview)
{
    for (auto* control : module->controls)
        if (control != nullptr)
            control->SetPreviewMode (preview);
}

//==============================================================================
void CEditableModule::UpdateCustomBackgroundImageFromColor (bool bAddBG)
{
    WriteLogLine ("UpdateCustomBackgroundImageFromColor: bAddBG " + Flag (bAddBG));
    auto colour = ReadBackgroundColour (moduleTree.getProperty (backgroundColor).toString());
    const bool screws = moduleTree.getProperty (showScrewsOnBackground);

    auto normal = GenerateModuleBackgroundFromColor (colour, false);
    auto hiRes = GenerateModuleBackgroundFromColor (colour, true);

    // Both sizes take the same steps. Controls come before screws so that the screws lie on top,
    // and the address comparison tells which size is in hand.
    for (auto* image : { &normal, &hiRes })
    {
        const bool isHiRes = image == &hiRes;

        if (bAddBG)
            AddBackgroundObjectsToBackgroundImage (*image, isHiRes);

        if (screws)
            AddScrewsToImage (*image, isHiRes);
    }

    // Null images become null pointers, so a module without a size makes UpdateBackgroundSkin
    // leave early and keep the present skin.
    UpdateBackgroundSkin ({}, normal.isNull() ? nullptr : &normal, {}, hiRes.isNull() ? nullptr : &hiRes);
    repaint();
}

// Finds a normal and a high-resolution source picture, fits each to the module and hands the
// results to UpdateBackgroundSkin. bForce drops the pictures in memory and reloads them; bAddBG
// paints the background controls in. The normal picture is required and the plain colour replaces
// it when none is found; the high-resolution one is optional.
void CEditableModule::UpdateCustomBackgroundImage (bool bForce, bool bAddBG)
{
    backgroundColourChanged = false;
    WriteLogLine ("UpdateCustomBackgroundImage: bForce " + Flag (bForce) + ", bAddBG " + Flag (bAddBG));

    if (moduleTree.getProperty (idSkin).toString() != "custom")
    {
        UpdateCustomBackgroundImageFromColor (bAddBG);
        return;
    }

    auto& normal = normalResBackgroundImage;
    auto& hiRes = hiResBackgroundImage;

    // A forced composition reloads each picture from the file it came from. The fallbacks below
    // would not find it again: a high-resolution file chosen in this session has no temporary
    // copy, and the copy a loaded project left behind is older than a file chosen since.
    juce::String forcedNormalName, forcedHiResName;

    if (bForce)
    {
        // Both paths are read before the wrappers are cleared, since WrapperPath asks the wrappers
        // themselves.
        forcedNormalName = WrapperPath (normal);
        forcedHiResName = WrapperPath (hiRes);
        normal.ClearImage();
        hiRes.ClearImage();
    }

    auto normalName = WrapperPath (normal);
    auto hiResName = WrapperPath (hiRes);

    // The high-resolution sources are tried in order: a newly chosen or preferred file from the
    // tree, the file held before a forced reload, then the temporary copy. Each later step runs
    // only while the wrapper is still empty.
    if (hiResBackgroundChanged || (preferDiskHiResImage && ! HoldsImage (hiRes)))
    {
        hiResBackgroundChanged = false;
        hiResName = moduleTree.getProperty (hiResBackgroundImageFile).toString();
        LoadImageFile (hiRes, hiResName);

        if (HoldsImage (hiRes))
            hiResSourceFile = hiResName;
    }

    if (! HoldsImage (hiRes) && forcedHiResName.isNotEmpty() && LoadImageFile (hiRes, forcedHiResName))
        hiResName = forcedHiResName;

    if (! HoldsImage (hiRes))
    {
        auto temp = moduleTree.getProperty (hiResBgImageTempFile).toString();
        LoadImageFile (hiRes, temp);
        // When even the temporary copy fails, both names become empty and the composing loop below
        // goes on without a high-resolution picture.
        hiResName = hiResSourceFile = HoldsImage (hiRes) ? temp : juce::String();
    }

    // A file on disk newer than the project takes the place of the stored copy once.
    if (preferDiskImage)
        normalBackgroundChanged = true;

    // The normal picture is looked for in this order: the one in memory, the file it had before a
    // forced reload, the temporary copy, the chosen file, and at last the high-resolution file. A
    // changed file skips the first three, since they would bring back the old picture.
    bool haveNormal = false;

    if (! normalBackgroundChanged && HoldsImage (normal))
        haveNormal = true;

    if (! haveNormal && ! normalBackgroundChanged && forcedNormalName.isNotEmpty() &&
        LoadImageFile (normal, forcedNormalName))
    {
        normalName = forcedNormalName;
        haveNormal = true;
    }

    if (! haveNormal && ! normalBackgroundChanged)
    {
        auto temp = moduleTree.getProperty (bgImageTempFile).toString();

        if (LoadImageFile (normal, temp))
        {
            normalName = normalResSourceFile = temp;
            haveNormal = true;
        }
    }

    if (! haveNormal)
    {
        // The flag is cleared whether or not the file loads; if it doesn't, the steps below look
        // for a substitute.
        normalBackgroundChanged = false;
        normalName = moduleTree.getProperty (backgroundImageFile).toString();

        if (LoadImageFile (normal, normalName))
        {
            normalResSourceFile = normalName;
            haveNormal = true;
        }
    }

    // Gives the temporary copy its turn when a changed file was tried first and could not be
    // loaded.
    if (! haveNormal && LoadImageFile (normal, moduleTree.getProperty (bgImageTempFile).toString()))
    {
        normalName = normalResSourceFile = WrapperPath (normal);
        haveNormal = true;
    }

    // With a high-resolution picture alone, the same file serves as the normal one too, and the
    // loop below scales it to the module's size.
    if (! haveNormal && HoldsImage (hiRes) && normal.LoadFromFile (WrapperPath (hiRes), false))
    {
        normalName = normalResSourceFile = WrapperPath (normal);
        haveNormal = true;
    }

    if (! haveNormal)
    {
        ClearCustomBackgroundImages (true, true);
        UpdateCustomBackgroundImageFromColor (false);
        return;
    }

    // Dropped first because a pass that uses its file directly composes nothing, and a picture
    // left from an earlier call would otherwise be handed on.
    normalResComposedImage.reset();
    hiResComposedImage.reset();

    const bool screws = moduleTree.getProperty (showScrewsOnBackground);
    juce::String skinFiles[2];

    for (int pass = 0; pass < 2; ++pass)
    {
        const bool isHiRes = pass == 1;
        const int s = isHiRes ? 2 : 1;
        auto& source = isHiRes ? hiRes : normal;
        auto& name = isHiRes ? hiResName : normalName;
        auto& composed = isHiRes ? hiResComposedImage : normalResComposedImage;
        auto* bitmap = source.GetImage();
        auto* drawable = source.GetDrawable();
        int sw = 0, sh = 0;

        if (bitmap != nullptr)
        {
            sw = bitmap->getWidth();
            sh = bitmap->getHeight();
        }
        else if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (drawable))
        {
            // A composite drawable is measured by its content area, the other drawables by the
            // bounds of what they draw.
            sw = (int) composite->getContentArea().getWidth();
            sh = (int) composite->getContentArea().getHeight();
        }
        else if (drawable != nullptr)
        {
            sw = (int) drawable->getDrawableBounds().getWidth();
            sh = (int) drawable->getDrawableBounds().getHeight();
        }

        const int w = s * getWidth(), h = s * getHeight();

        // A size of zero in the normal pass means falling back to the plain colour; in the
        // high-resolution pass it means going on without that picture.
        if (sw < 1 || sh < 1 || w < 1 || h < 1)
        {
            if (! isHiRes)
            {
                ClearCustomBackgroundImages (true, true);
                UpdateCustomBackgroundImageFromColor (false);
                return;
            }

            continue;
        }

        // With nothing to paint on top, a vector file or a bitmap of exactly the right size can go
        // into the skin as it is, without being encoded again. For a module of 90 by 380 that is a
        // bitmap of 90 by 380, or 180 by 760 in the second pass. If the file is gone, the picture
        // is composed after all.
        if ((drawable != nullptr || (sw == w && sh == h)) && ! screws && ! bAddBG)
        {
            skinFiles[pass] = name;

            if (IsFile (name))
                continue;
        }

        if (drawable != nullptr)
        {
            composed = std::make_unique<juce::Image> (juce::Image::ARGB, w, h, true);
            juce::Graphics g (*composed);
            auto bounds = drawable->getDrawableBounds();
            // fillDestination keeps the proportions and covers the whole area, so what sticks out
            // on one axis is cut off.
            drawable->draw (g, 1.0f,
                            juce::RectanglePlacement (juce::RectanglePlacement::fillDestination)
                                .getTransformToFit (bounds, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h)));
        }
        else if (sw == w && sh == h)
        {
            // A real copy is needed because controls and screws are painted into it; juce::Image
            // handles share pixels, and the source picture would be changed too.
            composed = std::make_unique<juce::Image> (bitmap->createCopy());
        }
        else
        {
            // Scales the bitmap to cover the module with its proportions kept, then crops the
            // middle. A 200 by 100 picture on a 90 by 380 module has r = 2, h1 = 45 and w1 = 760;
            // as 380 > 45 it becomes 760 by 380 and is cut from x = (760 - 90) / 2 = 335. A 100 by
            // 800 one becomes 90 by 720 and is cut from y = 170.
            const double r = (double) sw / (double) sh;
            const int h1 = (int) (w / r);
            const int w1 = (int) (r * h);
            const int nw = h > h1 ? w1 : w;
            const int nh = h > h1 ? h : h1;
            auto scaled = bitmap->rescaled (nw, nh, juce::Graphics::highResamplingQuality);

            // getClippedImage refers to a part of the larger image; createCopy gives the cropped
            // part pixels of its own.
            if (nw > w || nh > h)
                scaled = scaled.getClippedImage ({ nw > w ? (nw - w) / 2 : 0, nh > h ? (nh - h) / 2 : 0, w, h })
                             .createCopy();

            composed = std::make_unique<juce::Image> (scaled);
        }

        if (bAddBG)
            AddBackgroundObjectsToBackgroundImage (*composed, isHiRes);

        if (screws)
            AddScrewsToImage (*composed, isHiRes);
    }

    // For each resolution a file path, a composed picture or both may be set; an existing file
    // takes precedence over the picture.
    UpdateBackgroundSkin (skinFiles[0], normalResComposedImage.get(), skinFiles[1], hiResComposedImage.get());
    repaint();
}

// Records a chosen file, or the removal of the present one when the path is empty, and updates the
// background. A path to a file that doesn't exist is ignored before anything is changed.
void CEditableModule::OnNewBackgroundFileChosen (const juce::String& path, bool bHiRes)
{
    if (path.isNotEmpty() && ! juce::File (path).existsAsFile())
        return;

    // Opens a transaction so that the path and the file name are undone together, unless undo is
    // suspended or the caller is already grouping its changes.
    if (globalsServer != nullptr && ! globalsServer->IsUndoSuspended() && ! globalsServer->AreTransactionsGrouped())
        globalsServer->BeginUndoTransaction (juce::translate ("module.background"));

    auto* undo = globalsServer != nullptr ? globalsServer->GetUndoManager (true) : nullptr;
    (bHiRes ? hiResBackgroundChanged : normalBackgroundChanged) = true;
    juce::File file (path);
    moduleTree.setProperty (bHiRes ? hiResBackgroundImageFile : backgroundImageFile, path, undo);
    moduleTree.setProperty (bHiRes ? hiResBackgroundImageFileName : backgroundImageFileName,
                            path.isEmpty() ? juce::String() : file.getFileName(), undo);

    if (path.isEmpty())
    {
        ClearCustomBackgroundImages (! bHiRes, bHiRes);
    }
    else
    {
        if (file.getParentDirectory().isDirectory() && globalsServer != nullptr)
            globalsServer->SetLastImageFolder (file.getParentDirectory().getFullPathName());

        // With no normal file chosen, the normal picture may have been made from the previous
        // high-resolution file. Clearing it lets UpdateCustomBackgroundImage derive it from the
        // new one instead of keeping the one in memory.
        if (bHiRes && moduleTree.getProperty (backgroundImageFile).toString().isEmpty() &&
            moduleTree.getProperty (backgroundImageFileName).toString().isEmpty())
            ClearCustomBackgroundImages (true, false);
    }

    // While a background group is active the flags and properties are only set; the picture is not
    // composed here.
    if (! backgroundGroupActive)
        UpdateCustomBackgroundImage (false, false);
}

void CEditableModule::ClearCustomBackgroundImages (bool bNormalRes, bool bHiRes)
{
    // The skin is let go before the resources its pictures come from are unloaded.
    skin.UnloadSkin();
    auto* resources = globalsServer != nullptr ? globalsServer->GetResourceManager() : nullptr;
    auto* undo = globalsServer != nullptr ? globalsServer->GetUndoManager (true) : nullptr;

    for (auto hiRes : { false, true })
    {
        if (! (hiRes ? bHiRes : bNormalRes))
            continue;

        auto& resourceID = hiRes ? hiResBackgroundResourceID : normalResBackgroundResourceID;

        if (! resourceID.isNull() && resources != nullptr)
        {
            resources->UnloadResource (resourceID);
            // A null ID marks the resource as released, so UpdateBackgroundSkin won't unload it a
            // second time.
            resourceID = juce::Uuid::null();
        }

        (hiRes ? hiResBackgroundImage : normalResBackgroundImage).ClearImage();
        (hiRes ? hiResComposedImage : normalResComposedImage).reset();
        (hiRes ? hiResSourceFile : normalResSourceFile).clear();

        // Emptying the property keeps the later fallbacks from finding the removed picture's
        // temporary copy. During a background group the property is left as it is.
        if (! backgroundGroupActive)
            moduleTree.setProperty (hiRes ? hiResBgImageTempFile : bgImageTempFile, juce::String(), undo);
    }

    repaint();
}

//==============================================================================
bool CEditableModule::HaveSamePixels (const juce::Image& a, const juce::Image& b)
{
    // Null images are never the same, so emptying the remembered pictures is enough to make
    // UpdateBackgroundSkin rebuild the skin.
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    // Compares just the bytes that hold pixels, row by row: lines may be padded, and the two
    // images may have different line strides.
    const auto rowBytes = (size_t) (first.width * first.pixelStride);

    for (int y = 0; y < first.height; ++y)
        if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}

// Takes an existing file or a picture in memory for each resolution. Pictures are written to
// temporary PNG files first, and the registered resources are replaced only after that, so a
// failed write returns with the previous skin still registered. The normal picture is required;
// the high-resolution one may be missing.
void CEditableModule::UpdateBackgroundSkin (const juce::String& normalFile, juce::Image* normalImage,
                                            const juce::String& hiResFile, juce::Image* hiResImage)
{
    WriteLogLine ("entering UpdateBackgroundSkin");

    if (normalImage == nullptr && ! IsFile (normalFile))
    {
        WriteLogLine ("leaving UpdateBackgroundSkin, no file or image");
        return;
    }

    auto* resources = ResourceManager::GetInstance();
    auto skinIDText = backgroundSkinID.toString();

    // The pictures the skin is made of already (a project opened with the colour the new
    // document had) leave it as it is: encoding, registering and decoding them again were most
    // of the time a module took to open.
    if (! IsFile (normalFile) && ! IsFile (hiResFile) && normalImage != nullptr && hiResImage != nullptr &&
        HaveSamePixels (*normalImage, shownNormalBackground) && HaveSamePixels (*hiResImage, shownHiResBackground) &&
        resources->FindResource (normalResBackgroundResourceID, false) != nullptr &&
        resources->FindResource (hiResBackgroundResourceID, false) != nullptr &&
        resources->FindResource (backgroundSkinID, false) != nullptr)
    {
        WriteLogLine ("UpdateBackgroundSkin: the skin already shows these pictures");
        // The skin is still loaded and the listeners still told, just as after a full rebuild.
        ShowBackgroundSkin();
        return;
    }

    // Forgotten before any writing, so that an early return can't leave pictures here that a later
    // call would match. They are set again at the end.
    shownNormalBackground = shownHiResBackground = {};
    auto folder = GetModuleDesignerTempFolder();

    // A picture written into the temporary folder: its path, or an empty path and why. Any thread:
    // the lines are written and the file is kept for deletion by the caller, on this thread.
    struct TWritten
    {
        // A path means the picture was written; a failed result carries the reason; an empty path
        // with an ok result means no file name could be had.
        juce::String path;
        juce::Result result = juce::Result::ok();
    };

    // The first free name of background.png, background(2).png, ..., taken by creating the file,
    // so that neither the other picture written at the same time nor another designer using the
    // folder can take it too. No name when the folder takes no file.
    auto chooseName = [&folder]
    {
        // An existing name leads to the next number, so with background.png and background(2).png
        // present the third try gives background(3).png. Any other error, such as a missing
        // folder, ends the search at once.
        for (int n = 1; folder != juce::File() && n < 100000; ++n)
        {
            auto name = folder.getChildFile (n == 1 ? juce::String ("background.png")
                                                    : "background(" + juce::String (n) + ").png");
            // O_CREAT with O_EXCL tests and creates in one step, which is what reserves the name.
            // The file stays behind empty until writeTemporary replaces or deletes it.
            auto fd = ::open (name.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

            if (fd >= 0)
            {
                ::close (fd);
                return name;
            }

            // errno still belongs to open here, as close runs only on the successful path.
            if (errno != EEXIST)
                break;
        }

        return juce::File();
    };

    // Captures nothing, so on the second thread it works on its arguments alone and can't touch
    // the module.
    auto writeTemporary = [] (const juce::Image& image, const juce::File& target)
    {
        TWritten written;

        if (target == juce::File())
            return written;

        written.result = AtomicFile::Write (target, [&image] (juce::OutputStream& out)
                                            { return QuickPngWriter::Write (image, out); });

        if (written.result.wasOk())
            written.path = target.getFullPathName();
        else
            target.deleteFile(); // the empty file that held the name

        return written;
    };

    // Logs a failure or sees to the later deletion of a written file: through the globals server's
    // queue, or through the module's own list when there is no server.
    auto keepTemporary = [this] (const TWritten& written)
    {
        if (written.result.failed())
            WriteLogLine ("UpdateBackgroundSkin: " + written.result.getErrorMessage());
        else if (written.path.isEmpty())
            return;
        else if (globalsServer != nullptr)
            globalsServer->AddTempFileToDeletionQueue (written.path);
        else
            backgroundTempFiles.add (written.path);
    };

    // When both pictures are written, the high-resolution one is encoded and written on a thread
    // of its own meanwhile; its lines still follow the normal picture's.
    std::optional<TWritten> normalWritten, hiResWritten;

    if (! IsFile (normalFile) && ! IsFile (hiResFile) && hiResImage != nullptr)
    {
        // Both names are taken on this thread before the other one starts. The thread works on
        // local variables by reference, so it has to be joined before hiResWritten is read or the
        // function returns.
        const auto normalTarget = chooseName();
        const auto hiResTarget = chooseName();
        std::thread hiResWriter ([&] { hiResWritten = writeTemporary (*hiResImage, hiResTarget); });
        normalWritten = writeTemporary (*normalImage, normalTarget);
        hiResWriter.join();
    }

    juce::String normalPath, hiResPath;

    if (IsFile (normalFile))
    {
        normalPath = normalFile;
        WriteLogLine ("UpdateBackgroundSkin: existing normal-res file " + normalPath);
    }
    else
    {
        // Not written yet when the high-resolution picture is an existing file or absent, so there
        // was nothing to do side by side.
        if (! normalWritten.has_value())
            normalWritten = writeTemporary (*normalImage, chooseName());

        keepTemporary (*normalWritten);
        normalPath = normalWritten->path;

        // The high-resolution file hasn't been through keepTemporary at this point, so nothing
        // else would delete it.
        if (normalPath.isEmpty())
        {
            // A high-resolution picture written meanwhile is not wanted either.
            if (hiResWritten.has_value() && hiResWritten->path.isNotEmpty())
                juce::File (hiResWritten->path).deleteFile();

            WriteLogLine ("leaving UpdateBackgroundSkin, couldn't write temp file");
            return;
        }

        WriteLogLine ("UpdateBackgroundSkin: created temp normal-res file " + normalPath);
    }

    if (IsFile (hiResFile))
    {
        hiResPath = hiResFile;
        WriteLogLine ("UpdateBackgroundSkin: existing high-res file " + hiResPath);
    }
    else if (hiResImage != nullptr)
    {
        if (! hiResWritten.has_value())
            hiResWritten = writeTemporary (*hiResImage, chooseName());

        keepTemporary (*hiResWritten);
        hiResPath = hiResWritten->path;

        if (hiResPath.isEmpty())
        {
            WriteLogLine ("leaving UpdateBackgroundSkin, couldn't write high-res temp file");
            return;
        }

        WriteLogLine ("UpdateBackgroundSkin: created temp high-res file " + hiResPath);
    }

    // A default juce::Uuid is a new random one, so the new pictures never share an ID with those
    // still registered.
    juce::Uuid normalID, hiResID;

    // Describes the skin as a tree: skin, then Sections, then background, which holds the picture
    // or pictures and two side items.
    juce::ValueTree skinTree ("skin");
    skinTree.setProperty ("ID", skinIDText, nullptr);
    skinTree.setProperty ("Name", skinIDText, nullptr);
    skinTree.setProperty ("Type", "module", nullptr);
    juce::ValueTree sections ("Sections");
    juce::ValueTree background ("background");

    auto addImage = [&background] (const char* type, const juce::Uuid& id, const juce::String& path)
    {
        juce::ValueTree item (type);
        item.setProperty ("ID", id.toString(), nullptr);
        item.setProperty ("Type", "image", nullptr);
        item.setProperty ("Data", path, nullptr);
        item.setProperty ("Mode", "Stretched", nullptr);
        background.appendChild (item, nullptr);
    };

    addImage ("back", normalID, normalPath);

    if (hiResPath.isNotEmpty())
        addImage ("back hi-res", hiResID, hiResPath);

    // The sides are given an opacity of 0, so they add no visible colour beside the picture.
    for (auto* side : { "left", "right" })
    {
        juce::ValueTree item (side);
        item.setProperty ("Type", "color", nullptr);
        item.setProperty ("Data", "0x000000", nullptr);
        item.setProperty ("Opacity", "0", nullptr);
        item.setProperty ("Overlaps", "true", nullptr);
        background.appendChild (item, nullptr);
    }

    sections.appendChild (background, nullptr);
    skinTree.appendChild (sections, nullptr);

    WriteLogLine ("UpdateBackgroundSkin normal-res new ID=" + normalID.toString() + ", file=" + normalPath +
                  ", old ID=" + normalResBackgroundResourceID.toString());
    WriteLogLine ("UpdateBackgroundSkin high-res new ID=" + hiResID.toString() + ", file=" + hiResPath +
                  ", old ID=" + hiResBackgroundResourceID.toString());

    // A picture just written from memory is shown from memory: the skin finds it in the image
    // cache under its bytes instead of decoding them again.
    auto addPicture = [resources] (const juce::String& path, const juce::Uuid& id, const juce::Image* written)
    {
        // The cache key is made from the resource's bytes, so the picture has to be registered
        // first. An existing file comes with a null picture and is not put into the cache here.
        auto* resource = resources->AddResource (path, id);

        if (resource != nullptr && written != nullptr && resource->data.getSize() > 0)
            juce::ImageCache::addImageToCache (
                *written, StateImage::CacheKeyFor (resource->data.getData(), resource->data.getSize()));
    };

    addPicture (normalPath, normalID, IsFile (normalFile) ? nullptr : normalImage);

    // The new resource is registered before the old one is released; a null ID means there was
    // none yet.
    if (! normalResBackgroundResourceID.isNull())
        resources->UnloadResource (normalResBackgroundResourceID);

    normalResBackgroundResourceID = normalID;

    if (hiResPath.isNotEmpty())
    {
        addPicture (hiResPath, hiResID, IsFile (hiResFile) ? nullptr : hiResImage);

        if (! hiResBackgroundResourceID.isNull())
            resources->UnloadResource (hiResBackgroundResourceID);

        hiResBackgroundResourceID = hiResID;
    }

    // The skin lets go of its pictures before its own resource is taken out below.
    skin.UnloadSkin();

    // The new skin uses the same ID, so the old one has to be gone first, and one call may not be
    // enough. If two are needed, the third lookup finds nothing and the log says count = 2. The
    // limit of ten keeps the loop from running on.
    for (int released = 0; released < 10; ++released)
    {
        if (resources->FindResource (backgroundSkinID, false) == nullptr)
        {
            WriteLogLine ("UpdateBackgroundSkin: removed previous skin, count = " + juce::String (released));
            break;
        }

        resources->UnloadResource (backgroundSkinID);
    }

    juce::MemoryOutputStream stream;
    skinTree.writeToStream (stream);
    auto block = stream.getMemoryBlock();
    resources->AddResource (backgroundSkinID, KRezSkin, &block);

    // The ID is noted only if the manager can really find the new skin.
    if (resources->FindResource (backgroundSkinID, false) != nullptr)
        backgroundSkinResourceIds.add (skinIDText);

    if (! IsFile (normalFile) && ! IsFile (hiResFile) && hiResImage != nullptr)
    {
        // Kept for the comparison at the top, and only when both pictures came from memory. The
        // copies share their pixels with the originals, so painting into those later would falsify
        // the comparison.
        shownNormalBackground = *normalImage;
        shownHiResBackground = *hiResImage;
    }

    ShowBackgroundSkin();
}

// Common end of a rebuilt and an unchanged skin. The result of LoadSkin is only logged; the name,
// the property and the listeners are updated either way.
void CEditableModule::ShowBackgroundSkin()
{
    auto skinIDText = backgroundSkinID.toString();
    WriteLogLine ("UpdateBackgroundSkin: Loading new background skin: UUID <" + skinIDText + ">");
    auto loaded = LoadSkin (backgroundSkinID);
    WriteLogLine ("UpdateBackgroundSkin: LoadSkin returns " + juce::String (loaded ? 1 : 0));

    SetRezName (skinIDText, skinIDText, "module");
    // Written without an undo manager: the ID follows from the background and is no user edit of
    // its own. Listeners are called last, when the property already holds the ID.
    moduleTree.setProperty (skinUUID, skinIDText, nullptr);
    CallModuleListeners ([&skinIDText] (Listener& l) { l.OnModuleBackgroundChanged (skinIDText); });
    WriteLogLine ("exiting UpdateBackgroundSkin");
}
