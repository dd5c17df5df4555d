/*
 * Queues its own game object for destruction as soon as it starts.
 */
#include "track/HumanTrialsItemOnPath.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void HumanTrialsItemOnPath::Start() {
    eng::Destroy(gameObject());
}
