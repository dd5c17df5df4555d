/*
 * Hands the obstacle's start phase to its animator at start.
 */
#include "track/MovingTurd.h"

void MovingTurd::Start() {
    if (eng::Animator* a = anim.Get()) a->SetFloat("cycle", offset);
}
