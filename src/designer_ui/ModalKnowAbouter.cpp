#include "ModalKnowAbouter.h"

void CModalKnowAbouter::modalStateFinished (int returnValue)
{
    // A listener may shrink the list while it is told, so the size is checked before each call.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnModalStateFinished (returnValue, dialogId);
}
