/*
 * Matches the notice to SavePending each frame, calling SetActive only on a change.
 */
#include "flow/SaveNotice.h"

#include "flow/SaveLoadSystem.h"

void SaveNotice::Update() {
    const bool pending = Tovani::SaveLoadSystem::SaveLoadSystem::SavePending();
    if (notice && notice->ActiveSelf() != pending) notice->SetActive(pending);
}
