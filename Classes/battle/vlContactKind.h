// vlContactKind.h — the battle's kinds of object in contacts (vlGameObject::ContactKinds bits).
//
// Bombs meet houses and barrage balloons; nothing else in the sky takes part in a contact, so
// a contact test visits only these.
// Depends on framework/vlGameObject.h.
#pragma once

#include "framework/vlGameObject.h"

namespace vlContactKind {
constexpr vlGameObject::ContactKinds kBomb = vlGameObject::kOtherKind << 1;
constexpr vlGameObject::ContactKinds kHouse = vlGameObject::kOtherKind << 2;
constexpr vlGameObject::ContactKinds kBalloon = vlGameObject::kOtherKind << 3;
}  // namespace vlContactKind
