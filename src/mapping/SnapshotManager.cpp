#include "SnapshotManager.h"

SnapshotManager::SnapshotManager (KorvaleObjects* objectsToUse) : objects (objectsToUse) {}
