/*
 * Enters the level's types in the engine's global type registry under text names: the stage enum,
 * two data assets and the level's components, with the fields and methods that are to be reachable
 * by name. It is one straight run of chained calls without branches, and it keeps no state of its
 * own. It has to run before anything looks one of these names up.
 */
#include "level/LevelTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "level/BalanceData.h"
#include "level/ColorTable.h"
#include "level/CupBehavior.h"
#include "level/CupTint.h"
#include "level/LevelControl.h"
#include "level/LevelFraming.h"
#include "level/LevelSounds.h"
#include "level/LevelState.h"
#include "level/LiquidBehavior.h"
#include "level/LiquidSplasher.h"
#include "level/MaterialCopier.h"
#include "level/PulseBehavior.h"
#include "level/ReactionEffect.h"
#include "level/ReactionStarter.h"
#include "level/ReactionTargetRandomizer.h"
#include "level/SplashAnimation.h"
#include "level/TubeBehavior.h"
#include "level/TurnSpriteToCam.h"
#include "level/Unparent.h"

// Each chain describes one type and ends at its semicolon, so a new field goes inside its own
// class's chain. The compiler checks the member pointer but not that the text beside it matches:
// after a member is renamed, the old text still compiles. Odd spellings such as _minAmoutPerTube
// are part of the name, so text and any data using it must change together.
void RegisterLevelTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    // Names are paired with values by hand, so a stage added to LevelState stays unknown here
    // until it gets its own pair.
    r.Enum<LevelState>("LevelState", {{"Intro", LevelState::Intro},
                                      {"Active", LevelState::Active},
                                      {"Outro", LevelState::Outro},
                                      {"Tapping", LevelState::Tapping},
                                      {"Reaction", LevelState::Reaction}});
    r.Asset<BalanceData>("BalanceData")
        .Field("_minAmoutPerTube", &BalanceData::_minAmoutPerTube)
        .Field("_firstStarThreshold", &BalanceData::_firstStarThreshold)
        .Field("_secondStarThreshold", &BalanceData::_secondStarThreshold)
        .Field("_thirdStarThreshold", &BalanceData::_thirdStarThreshold)
        .Field("_tappingDicreaseFactor", &BalanceData::_tappingDicreaseFactor);
    // Only the authored references and settings are listed; the piece count, stars and state
    // machine belong to the running level. LevelFraming measures nothing without both recipient
    // and CupBehavior, and without mainCamera its TubeExit returns the authored end point
    // unchanged.
    r.Component<LevelControl>("LevelControl")
        .Field("InitialPoint", &LevelControl::InitialPoint)
        .Field("ActivePosition", &LevelControl::ActivePosition)
        .Field("FinalPoint", &LevelControl::FinalPoint)
        .Field("mainCamera", &LevelControl::mainCamera)
        .Field("firstCamera", &LevelControl::firstCamera)
        .Field("secondCamera", &LevelControl::secondCamera)
        .Field("thirdCamera", &LevelControl::thirdCamera)
        .Field("introTime", &LevelControl::introTime)
        .Field("maxTilt", &LevelControl::maxTilt)
        .Field("_balanceData", &LevelControl::_balanceData)
        .Field("CupBehavior", &LevelControl::CupBehavior)
        .Field("recipient", &LevelControl::recipient);
    r.Component<CupBehavior>("CupBehavior")
        .Field("_realFinalColor", &CupBehavior::_realFinalColor)
        .Field("r", &CupBehavior::r)
        .Field("g", &CupBehavior::g)
        .Field("b", &CupBehavior::b)
        .Field("reactions", &CupBehavior::reactions)
        .Field("reactionStarter", &CupBehavior::reactionStarter)
        .Field("bubbleFX", &CupBehavior::bubbleFX)
        .Field("ShakeDerecese", &CupBehavior::ShakeDerecese)
        .Field("reactionStartFX", &CupBehavior::reactionStartFX)
        .Method("EnableTapping", &CupBehavior::EnableTapping)
        .Method("Tap", &CupBehavior::Tap)
        .Method("React", &CupBehavior::React);
    // No fields: its tuning is compile-time constants, and it finds the LevelControl on its own
    // object in Start.
    r.Component<LevelSounds>("LevelSounds");
    r.Component<CupTint>("CupTint").Field("toWhite", &CupTint::toWhite);
    // The effect carries its own sound and volume because LevelSounds plays nothing for the
    // reaction.
    r.Component<ReactionEffect>("ReactionEffect")
        .Field("referenceWidth", &ReactionEffect::referenceWidth)
        .Field("referenceHeight", &ReactionEffect::referenceHeight)
        .Field("sound", &ReactionEffect::sound)
        .Field("volume", &ReactionEffect::volume)
        .Field("shake", &ReactionEffect::shake)
        .Field("shakeSeconds", &ReactionEffect::shakeSeconds)
        .Field("lifetime", &ReactionEffect::lifetime);
    // No fields here either, as the boxes it frames are measured from the scene at Start.
    r.Component<LevelFraming>("LevelFraming");
    // LevelSounds reads the mouth's piece count through _unparent; left empty, the pour has no
    // trickle.
    r.Component<TubeBehavior>("TubeBehavior")
        .Field("_liquids", &TubeBehavior::_liquids)
        .Field("_unparent", &TubeBehavior::_unparent)
        .Method("BlockLiquid", &TubeBehavior::BlockLiquid);
    r.Component<Unparent>("Unparent").Method("BlockLiquid", &Unparent::BlockLiquid);
    r.Component<ReactionStarter>("ReactionStarter")
        .Method("StartReaction", &ReactionStarter::StartReaction)
        .Method("React", &ReactionStarter::React);
    r.Component<ReactionTargetRandomizer>("ReactionTargetRandomizer")
        .Field("target", &ReactionTargetRandomizer::target)
        .Field("targetRadius", &ReactionTargetRandomizer::targetRadius)
        .Method("SetTarget", &ReactionTargetRandomizer::SetTarget);
    r.Component<MaterialCopier>("MaterialCopier")
        .Field("mainLiquid", &MaterialCopier::mainLiquid)
        .Field("reactionLiquid", &MaterialCopier::reactionLiquid)
        .Method("GetMaterial", &MaterialCopier::GetMaterial);
    r.Asset<ColorTable>("ColorTable")
        .Field("_colors", &ColorTable::_colors)
        .Field("_colorBlindColors", &ColorTable::_colorBlindColors);
    r.Component<LiquidBehavior>("LiquidBehavior").Field("_colorTable", &LiquidBehavior::_colorTable);
    // LevelFraming counts an object with this component as a splash surface only if it also has a
    // BoxCollider.
    r.Component<LiquidSplasher>("LiquidSplasher")
        .Field("splash", &LiquidSplasher::splash)
        .Field("mat", &LiquidSplasher::mat);
    r.Component<SplashAnimation>("SplashAnimation")
        .Field("animDuration", &SplashAnimation::animDuration)
        .Field("scaleSpeed", &SplashAnimation::scaleSpeed)
        .Field("fadeSpeed", &SplashAnimation::fadeSpeed)
        .Field("isFading", &SplashAnimation::isFading)
        .Field("mat", &SplashAnimation::mat);
    r.Component<TurnSpriteToCam>("TurnSpriteToCam");
    // _duration also spaces the drop sounds of a cup using this pulse: 0.3 allows one drop per 0.3
    // seconds, while 0 or less falls back to LevelSounds' 0.15.
    r.Component<PulseBehavior>("PulseBehavior")
        .Field("_object", &PulseBehavior::_object)
        .Field("_duration", &PulseBehavior::_duration)
        .Field("_scalar", &PulseBehavior::_scalar)
        .Method("Pulse", &PulseBehavior::Pulse);
}
