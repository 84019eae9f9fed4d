// SoundController.h — two one-shot sound effects by name.
// Depends on eng/Audio.h in the .cpp.
#pragma once

/// Plays the game's click and enemy-death effects.
class SoundController {
public:
    /// "click.mp3" once.
    static void click();
    /// "enemyDeath.mp3" once.
    static void enemyDeath();
};
