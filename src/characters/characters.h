// People: the body (CharacterBehaviour), the behaviour routine (CharAnimationRoutine),
// emotion and speech bubbles, the hero figure, and the volumes and animals that kill or
// catch people. docs/characters.md has the person template and the rules.
#pragma once

#include "characters/animal_animation_trigger.h"
#include "characters/char_animation_routine.h"
#include "characters/character_behaviour.h"
#include "characters/character_catchers.h"
#include "characters/character_seams.h"
#include "characters/emoji_bubbles.h"
#include "characters/hero_controller.h"

namespace sr {

class ComponentRegistry;

// Registers every component of the module with its settings and the operations scene
// events call.
void RegisterCharactersComponents(ComponentRegistry& r);

}  // namespace sr
