/*
 * Builds a placeholder panel from a saved description: the sizes are checked, the product is
 * looked up in the store catalog, the jack strips are rebuilt, and a progress bar or an info
 * button is laid on top. The product picture comes from the catalog at once or is awaited through
 * the web client's action messages, and painting copes with both states. For a product the user
 * owns, a timer polls the download and feeds the progress bar. Destruction may come at any stage,
 * so it stops the timer and ends the listening whether or not they were started.
 */
#include "MissingModule.h"
#include "core/KorvaleObjects.h"
#include "host_ui/KorvGLTexture.h"
#include "host_ui/KorvaleInterface.h"
#include "patch/KorvaleJack.h"
#include "patch/KorvaleMultiJack.h"
#include "store/KorvaleWeb.h"

namespace
{
const char* const downloadedImagePrefix = "downloaded_image_";

/** The square a jack strip of that kind takes when its description gives no size. */
int DefaultJackSize (int type)
{
    switch (type)
    {
        case kJackTypeInput:
        case kJackTypeOutput:
            return 37;
        case kJackTypePolyInput:
        case kJackTypePolyOutput:
            return 25;
        default:
            return 57;
    }
}
} // namespace

MissingModule::MissingModule (KorvaleObjects* objectsToUse) : JavaModule (objectsToUse) {}

MissingModule::~MissingModule()
{
    KORVGL_REMOVE_IMG (korvaleObjects, &productPicture);
    stopTimer();
    StopListeningToWeb();
}

juce::String MissingModule::ModuleClassName (bool shortName)
{
    // For "korvale/system/IOPanel" the short name is "IOPanel"; a name without a slash comes back
    // whole either way.
    return shortName ? packageName.fromLastOccurrenceOf ("/", false, false) : packageName;
}

bool MissingModule::Initialize (juce::ValueTree& missingInfo, bool ownedByUser)
{
    const int width = missingInfo.getProperty ("width", 0);
    const int height = missingInfo.getProperty ("height", 0);
    const juce::String package = missingInfo.getProperty ("packageName").toString();

    // The sizes come from a file: a panel of any size the screen could not hold is refused.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || package.isEmpty())
        return false;

    packageName = package;
    auto& catalog = KorvaleWeb::GetInstance()->GetCatalog();

    if (catalog.GetItemByFullyQualifiedPackageName (packageName, catalogRecord) < 0)
        return false;

    SetName (ModuleClassName (true));

    if (catalog.GetImage (catalogRecord, catalogRecord.placeholder_id, productPicture, true, false))
    {
        KORVGL_CREATE_IMG (korvaleObjects, &productPicture);
    }
    else
    {
        // Without a picture the panel listens until actionListenerCallback sees the matching
        // notice; listeningToWeb remembers that there is a listener to take away.
        KorvaleWeb::GetInstance()->addActionListener (this);
        listeningToWeb = true;
    }

    setSize (width, height);

    // Every child is one strip, whatever its name; the jack skins come from the patch's
    // input/output module, which the designer has none of, so the strips stay bare.
    int strips = 0;

    for (auto description : missingInfo)
    {
        // The count rises before the test, so strip 256 is still built and a 257th child ends the
        // loop.
        if (++strips > maxStrips)
            break;

        const int savedType = description.getProperty ("type");
        const int type = juce::jlimit (0, 5, savedType);
        auto* strip = new KorvaleMultiJack (korvaleObjects, type);

        for (int i = 0; i < 6; ++i)
            strip->AddJack (new KorvaleJack (this, (TJackType) type));

        strip->SetName (description.getProperty ("name").toString());

        const int w = description.getProperty ("w", -1);
        const int h = description.getProperty ("h", -1);
        // The default size goes by the type as saved, the jacks by the clamped one: a saved type
        // of 9 builds jacks of type 5 on a 57 pixel square.
        const int side = DefaultJackSize (savedType);
        // Both sizes must be there, and a saved 0 counts as one. An input strip with w = 80 and no
        // h becomes 37 by 37.
        const bool sized = w >= 0 && h >= 0;
        strip->setSize (sized ? juce::jmin (w, 16384) : side, sized ? juce::jmin (h, 16384) : side);

        for (int i = 0; i < strip->GetNumJacks(); ++i)
            if (auto* jack = strip->GetJack (i))
                jack->setSize (strip->getWidth(), strip->getHeight());

        addAndMakeVisible (strip);
        strip->setTopLeftPosition (description.getProperty ("x"), description.getProperty ("y"));
        AddKorvaleComponent (strip);
    }

    if (ownedByUser)
    {
        progressBar.setTextToDisplay (juce::translate ("Downloading"));
        progressBar.setBounds (2, 2, width - 4, 16);
        progressBar.setInterceptsMouseClicks (false, false);
        progressBar.setAlpha (1.0f - 85.0f / 255.0f);
        addAndMakeVisible (progressBar);
        startTimer (250);
    }
    else
    {
        infoButton.setButtonText (juce::translate ("Info..."));
        addAndMakeVisible (infoButton);
        infoButton.setBounds (width / 2 - 30, 1, 60, 20);
        infoButton.addListener (this);
        auto& properties = infoButton.getProperties();
        properties.set ("style", "round");
        properties.set ("curveSize", 7.0);
        properties.set ("backButtonColor", "ff282828");
    }

    return true;
}

void MissingModule::paint (juce::Graphics& g)
{
    const juce::Colour grey (0xff282828);

    if (! productPicture.isValid())
    {
        g.fillAll (grey);
        return;
    }

    // Each axis has its own scale, so the picture always fills the panel: 400 by 200 on a panel of
    // 800 by 300 is stretched by 2.0 and 1.5.
    if (! g.getClipBounds().isEmpty() && productPicture.getWidth() > 0 && productPicture.getHeight() > 0)
        g.drawImageTransformed (
            productPicture, juce::AffineTransform::scale ((float) getWidth() / (float) productPicture.getWidth(),
                                                          (float) getHeight() / (float) productPicture.getHeight()));

    g.fillAll (grey.withAlpha ((juce::uint8) 180));
}

void MissingModule::buttonClicked (juce::Button* button)
{
    // The store page opens in the synthesizer's window, which the designer never has.
    if (button != &infoButton || korvaleObjects == nullptr || korvaleObjects->mainWindow == nullptr)
        return;

    korvaleObjects->mainWindow->ShowActionWindow (catalogRecord, nullptr, true);
}

void MissingModule::actionListenerCallback (const juce::String& message)
{
    if (! message.contains (downloadedImagePrefix))
        return;

    // The notice "downloaded_image_abc" leaves "abc", which must equal the awaited id exactly;
    // notices about other products' pictures end here and the listening goes on.
    if (message.replace (downloadedImagePrefix, "").trim() != catalogRecord.placeholder_id)
        return;

    KorvaleWeb::GetInstance()->GetCatalog().GetImage (catalogRecord, catalogRecord.placeholder_id, productPicture, true,
                                                      false);
    StopListeningToWeb();
    repaint();
}

void MissingModule::timerCallback()
{
    auto* web = KorvaleWeb::GetInstance();

    if (! web->IsCurrentlyDownloading (catalogRecord.productID))
        return;

    const int percentage = web->PercentDownloaded (catalogRecord.productID);

    if (percentage != 0)
    {
        progressBar.setPercentageDisplay (true);
        progressBar.repaint();
    }

    if (percentage != lastPercentage)
    {
        // The bar reads `progress` by reference, so storing 0.4 for 40 percent is enough to move
        // it once it repaints.
        lastPercentage = percentage;
        progress = percentage / 100.0;
        progressBar.repaint();
    }
}

void MissingModule::StopListeningToWeb()
{
    if (! listeningToWeb)
        return;

    // Clearing the flag first makes a second call harmless, as when the destructor runs after the
    // picture has already arrived.
    listeningToWeb = false;

    if (KorvaleWeb::mInstance != nullptr)
        KorvaleWeb::mInstance->removeActionListener (this);
}
