#include "CableMgr.h"

CableMgr::CableMgr (KorvaleObjects* objectsRecord, CabinetMgr* manager)
    : objects (objectsRecord), cabinetManager (manager)
{
    settings.dotSpeed = 152.0f;
    settings.dotInterval = 1290;
}

CableMgr::~CableMgr() = default;

juce::Colour CableMgr::CableColor()
{
    if (! bRandomColor)
        return globalCableColor;

    auto& random = juce::Random::getSystemRandom();
    auto hue = random.nextFloat();
    auto saturation = random.nextFloat();
    auto brightness = random.nextFloat();
    auto colour = juce::Colour::fromHSV (hue, saturation, brightness, 1.0f);

    auto r = colour.getFloatRed();
    auto g = colour.getFloatGreen();
    auto b = colour.getFloatBlue();

    if (std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) < 0.7f)
        colour = colour.withBrightness (0.7f);

    return colour;
}
