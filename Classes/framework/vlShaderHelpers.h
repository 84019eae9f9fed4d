// vlShaderHelpers.h — small helpers shared by the lit backdrops and the battle.
//
// loadColorShader builds a program from the content pair "<name>_vert.glsl" /
// "<name>_frag.glsl" with the sprite vertex layout; LoadProgSource reads a whole file;
// intersects is the circle-against-rectangle test that decides whether a light falls on a
// backdrop. Depends on eng/Types.h (eng/ShaderProgram.h and eng/Log.h in the .cpp).
#pragma once

#include <cstddef>  // size_t
#include <string>

#include "eng/Types.h"

namespace eng {
class ShaderProgram;
}

/// Loads "<name>_vert.glsl" and "<name>_frag.glsl" into `program`, binds the sprite
/// attributes, links and refreshes the standard uniforms. False when loading or linking failed
/// (the engine has logged why).
bool loadColorShader(eng::ShaderProgram* program, const std::string& name);

/// The whole file at `path` as text, its length stored in `size`; empty text (logged "Can't
/// load: %s" or "Can't read: %s") when it cannot be opened or read.
std::string LoadProgSource(const std::string& path, size_t& size);

/// True when the circle (p, r) meets the rectangle of `box`'s size centred on the middle of
/// `box`'s top edge; touching counts.
bool intersects(eng::Vec2 p, float r, const eng::Rect& box);
