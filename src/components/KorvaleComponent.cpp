/*
 * Ties an on-screen component to its Java object and carries changes between them across threads.
 * A component enters a locked set of live components when built and leaves it first when
 * destroyed; lookups from Java are checked against that set and answered with a handle that the
 * destructor can end. Value, repaint and skin changes act directly on the message thread and are
 * otherwise queued as records with the cabinet manager. Mouse events go to Java through method IDs
 * that must be looked up beforehand, and only while the component and its parents are enabled.
 */
#include "KorvaleComponent.h"
#include "ResourceManager.h"
#include "core/KorvaleObjects.h"
#include "host_ui/ExitThread.h"
#include "host_ui/DialogLayer.h"
#include "host_ui/KorvaleToolTipManager.h"
#include "java/JavaEngine.h"
#include "java/JavaModule.h"
#include "modules/Module.h"
#include "modules/ThreadSafeOperations.h"
#include "patch/CabinetMgr.h"
#include "patch/KorvaleComponentUndo.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_set>

std::atomic<unsigned int> KorvaleComponent::idGenerator{ 100 };

namespace
{
bool IsMessageThread()
{
    // Asking without creating matters: a manager made here would take the calling thread for the
    // message thread. With no manager the answer is false, so callers take their queued path.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

// The field of that name and type on the object's class, or null (with the lookup error cleared).
jfieldID FindField (JNIEnv* env, jobject object, const JavaMember& member)
{
    auto objectClass = env->GetObjectClass (object);
    auto field = JavaEngine::GetField (env, objectClass, member);
    env->DeleteLocalRef (objectClass);
    return field;
}

// The text of a Java string field; false when the field is missing or null.
bool ReadStringField (JNIEnv* env, jobject object, const JavaMember& member, juce::String& out)
{
    auto field = FindField (env, object, member);

    if (field == nullptr)
        return false;

    auto text = (jstring) env->GetObjectField (object, field);

    if (text == nullptr)
        return false;

    jboolean isCopy = JNI_FALSE;

    if (auto* chars = env->GetStringUTFChars (text, &isCopy))
    {
        out = juce::String::fromUTF8 (chars);

        if (isCopy == JNI_TRUE)
            env->ReleaseStringUTFChars (text, chars);
    }

    env->DeleteLocalRef (text);
    return true;
}

// Every live component: the address a Java object keeps in "nativePointer" outlives its
// component, so a lookup by address is accepted only for a live component bound to that object.
std::mutex liveLock;
// The lock also guards each component's lifetime->owner and javaValues, which handles are made
// from on other threads.
std::unordered_set<KorvaleComponent*> liveComponents;

jlong ReadLongField (JNIEnv* env, jobject object, const JavaMember& member)
{
    auto field = FindField (env, object, member);
    // A missing field reads as 0, which callers treat the same as a field that was never set.
    return field != nullptr ? env->GetLongField (object, field) : 0;
}
} // namespace

KorvaleComponent::KorvaleComponent (KorvaleObjects* objects, juce::Component* onScreen)
    : korvaleObjects (objects), serialID (idGenerator++), component (onScreen)
{
    if (component != nullptr)
    {
        component->setWantsKeyboardFocus (false);
        component->setComponentID (juce::String (serialID));
    }

    // Made now, so that weak references taken later on other threads share one pointer.
    masterReference.getSharedPointer (this);

    // From here on other threads can find the component by its address.
    const std::lock_guard<std::mutex> live (liveLock);
    liveComponents.insert (this);
    lifetime->owner = this;
}

// The order matters: handles end first, then listeners are told while weak references still
// resolve, and only then are the Java object and those references released. The derived part is
// already gone when OnDelete runs, so a listener may use the pointer only as a KorvaleComponent.
KorvaleComponent::~KorvaleComponent()
{
    {
        // Java threads' handles end here, before the bound Java object is released below.
        const std::lock_guard<std::mutex> live (liveLock);
        liveComponents.erase (this);
        lifetime->owner = nullptr;
    }

    // The list is read again after each call: a listener may remove itself.
    for (int i = 0; i < listeners.size(); ++i)
        if (auto* listener = listeners.getReference (i).get())
            listener->OnDelete (this);

    // A pending update would otherwise call handleAsyncUpdate on a deleted object.
    cancelPendingUpdate();

    if (javaObject != nullptr)
    {
        // The pointer is read directly because the engine may already be gone; in that case the
        // reference is simply dropped.
        if (auto* engine = JavaEngine::mEngine.load())
            if (auto* env = engine->GetJNIEnv())
                env->DeleteGlobalRef (javaObject);

        javaObject = nullptr;
    }

    module = nullptr;
    // Weak references to this component turn null here.
    masterReference.clear();
    listeners.clear();
}

// Applies the pending repaint and skin. Each flag is lowered before its work, so a request raised
// during that work, for instance from OnLoadSkin, stays set instead of being wiped out.
void KorvaleComponent::handleAsyncUpdate()
{
    if (bPendingRepaint)
    {
        bPendingRepaint = false;

        // The component may have been resized since the area was noted, hence the clipping to its
        // current bounds.
        if (component != nullptr)
            component->repaint (pendingRepaintArea.getIntersection (component->getLocalBounds()));
    }

    if (bPendingSkin)
    {
        bPendingSkin = false;

        // If the skin does not load, OnLoadSkin is left out, but the repaint below still takes
        // place.
        if (skin.LoadSkin (pendingSkinID))
            OnLoadSkin (skin);

        if (component != nullptr)
            component->repaint();
    }
}

void KorvaleComponent::GetResourcesUsed (juce::Array<KorvResource*>& list)
{
    skin.GetResourcesUsed (list);
}

// The base version only unloads the skin and leaves the object alive; classes that own themselves
// override it with UnloadSkinAndDelete().
void KorvaleComponent::Destroy()
{
    skin.UnloadSkin();
}

// Nothing may touch the object after this call, and it must have been created with new.
void KorvaleComponent::UnloadSkinAndDelete()
{
    skin.UnloadSkin();
    delete this;
}

void KorvaleComponent::SetName (juce::String newName)
{
    name = newName;

    if (component != nullptr)
        component->setName (newName);
}

void KorvaleComponent::SetDisplayName (juce::String newDisplayName)
{
    displayName = newDisplayName;
}

// Does nothing here, so a component without a value accepts the call; those with one override it.
void KorvaleComponent::SetComponentValue (double, bool, bool) {}

void KorvaleComponent::SetComponentNormalized (double value, bool updateGui, bool notifyJava, bool)
{
    // NaN needs its own case because it fails both comparisons in jlimit and would pass through.
    // So NaN gives 1, 1.7 gives 1 and -0.2 gives 0.
    auto clamped = std::isnan (value) ? 1.0 : juce::jlimit (0.0, 1.0, value);
    // The normalized value is handed on unscaled, so a component whose range is not 0 to 1 has to
    // override this method.
    SetComponentValue (clamped, updateGui, notifyJava);
}

void KorvaleComponent::SetDoublePropertyValue (double, const juce::String&, bool, bool) {}

void KorvaleComponent::UserEditComponentValue (double value, juce::String text)
{
    // The cast also yields null when there is no module, so the edit is dropped for anything but a
    // live Java module.
    if (auto* javaModule = dynamic_cast<JavaModule*> (module.get()))
        javaModule->EditComponentValue (javaObject, value, text);
}

juce::String KorvaleComponent::GetTooltipText()
{
    auto* owner = module.get();

    if (owner == nullptr)
        return {};

    // A disabled component, or one inside a disabled parent, shows no tooltip text.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return {};

    return owner->GetTooltipText (this);
}

void KorvaleComponent::KMSet_Position (int x, int y)
{
    if (component != nullptr)
        component->setBounds (x, y, component->getWidth(), component->getHeight());
}

void KorvaleComponent::KMSet_Size (int w, int h)
{
    if (component != nullptr)
        component->setBounds (component->getX(), component->getY(), w, h);
}

//==============================================================================
void KorvaleComponent::QueueUpdate (std::unique_ptr<TSUpdaterBase> record)
{
    // Without a cabinet manager there is no queue, and the record is destroyed here with its
    // change never applied.
    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        korvaleObjects->cabinetMgr->GetUpdateQueue().AddThreadSafeAction (std::move (record));
}

// On the message thread it repaints directly unless alwaysQueue is set; on other threads it always
// queues.
void KorvaleComponent::thread_safe_repaint (juce::Rectangle<int> area, bool alwaysQueue)
{
    if (component == nullptr)
        return;

    // Both sides must be 0 to mean the whole component. An area of 0 x 5 stays as it is and, when
    // clipped below, repaints nothing.
    if (area.getWidth() == 0 && area.getHeight() == 0)
        area = component->getLocalBounds();

    if (IsMessageThread() && ! alwaysQueue)
    {
        // A hidden component is painted afresh when it is shown, so there is nothing to mark now.
        if (! component->isShowing())
            return;

        auto visible = area.getIntersection (component->getLocalBounds());

        if (! visible.isEmpty())
            component->repaint (visible);

        return;
    }

    QueueUpdate (std::make_unique<TSRepainter> (this, area));
}

// Splits the work by thread. On the message thread one call does everything; elsewhere Java is
// notified at once on the calling thread with the GUI left alone, and the GUI part follows through
// the queue.
void KorvaleComponent::thread_safe_SetComponentValue (double value, bool updateGui, bool notifyJava, bool)
{
    if (IsMessageThread())
    {
        SetComponentValue (value, updateGui, notifyJava);
        return;
    }

    if (notifyJava)
        SetComponentValue (value, false, true);

    // Queued after the direct call, so Java has already been told by the time the GUI changes.
    QueueUpdate (std::make_unique<TSSetValue> (this, value, false, updateGui));
}

// Follows the same split as thread_safe_SetComponentValue. The record takes the value as given,
// since clamping happens only inside SetComponentNormalized.
void KorvaleComponent::thread_safe_SetComponentNormalizedValue (double value, bool updateGui, bool notifyJava,
                                                                bool notifyListeners)
{
    if (IsMessageThread())
    {
        SetComponentNormalized (value, updateGui, notifyJava, notifyListeners);
        return;
    }

    if (notifyJava)
        SetComponentNormalized (value, false, true, true);

    QueueUpdate (std::make_unique<TSSetNormalizedValue> (this, value, false, updateGui, notifyListeners));
}

// The same split again, with the property name travelling in the record.
void KorvaleComponent::thread_safe_SetDoublePropertyValue (double value, const juce::String& property, bool updateGui,
                                                           bool notifyJava, bool)
{
    if (IsMessageThread())
    {
        SetDoublePropertyValue (value, property, updateGui, notifyJava);
        return;
    }

    if (notifyJava)
        SetDoublePropertyValue (value, property, false, true);

    QueueUpdate (std::make_unique<TSSetDoublePropertyValue> (this, value, false, updateGui, property));
}

// On another thread the result true only means that the request was handed over, not that the skin
// loaded.
bool KorvaleComponent::LoadSkin (juce::Uuid& id)
{
    if (! IsMessageThread())
    {
        QueueUpdate (std::make_unique<TSUpdateSkin> (this, id));
        return true;
    }

    // Asking for the current skin again counts as success, without a reload or a call of
    // OnLoadSkin.
    if (id == skin.skinID)
        return true;

    // On failure the method leaves before OnLoadSkin and the repaint.
    if (! skin.LoadSkin (static_cast<const juce::Uuid&> (id)))
        return false;

    OnLoadSkin (skin);

    if (component != nullptr)
        component->repaint();

    return true;
}

//==============================================================================
void KorvaleComponent::SetID (unsigned int id, bool raiseCounter)
{
    // Only the native side changes. A Java object already bound keeps its old ID until
    // SetJavaObjectAndID writes it, so the ID should be settled before binding.
    serialID = id;

    if (component != nullptr)
        component->setComponentID (juce::String (id));

    if (raiseCounter)
    {
        auto current = idGenerator.load();

        // Raises the counter past the given ID so that later components cannot get the same one:
        // with the counter at 100, ID 250 moves it to 251, while ID 40 leaves it alone. A failed
        // exchange reloads current, so a higher value set by another thread meanwhile is kept.
        while (current <= id && ! idGenerator.compare_exchange_weak (current, id + 1))
        {
        }
    }
}

void KorvaleComponent::SetJavaObjectAndID (jobject object)
{
    // The object must be a global reference, and it now belongs to the component: the destructor
    // releases it with DeleteGlobalRef. It is stored even when there is no virtual machine to
    // write the fields with.
    javaObject = object;

    auto* engine = JavaEngine::GetInstance();

    if (engine->mJavaVM == nullptr || object == nullptr)
        return;

    auto* env = engine->GetJNIEnv();

    if (env == nullptr)
        return;

    // Writes the native ID into the Java object, which lets GetComponent find the component by ID
    // while the object holds no native pointer.
    if (auto field = FindField (env, object, JavaMembers::ComponentComponentID))
        env->SetLongField (object, field, (jlong) serialID);

    juce::String text;

    if (ReadStringField (env, object, JavaMembers::ComponentComponentName, text))
        SetName (text);

    if (ReadStringField (env, object, JavaMembers::ComponentDisplayName, text))
        SetDisplayName (text);
}

// The caller must already hold liveLock, which cannot be locked twice by one thread. The candidate
// may be null or dangling, because it is only compared as an address until it is found in the set;
// otherwise the handle comes back empty.
KorvaleComponent::JavaHandle KorvaleComponent::MakeHandleWhileLive (KorvaleComponent* candidate)
{
    JavaHandle handle;

    if (liveComponents.count (candidate) != 0)
    {
        handle.lifetime = candidate->lifetime;
        handle.values = candidate->javaValues;
        handle.objects = candidate->korvaleObjects;
    }

    return handle;
}

KorvaleComponent::JavaHandle KorvaleComponent::GetJavaHandle()
{
    const std::lock_guard<std::mutex> live (liveLock);
    return MakeHandleWhileLive (this);
}

void KorvaleComponent::PublishJavaValues (std::shared_ptr<JavaValues> values)
{
    const std::lock_guard<std::mutex> live (liveLock);
    // Swapped under the lock because other threads copy this pointer while making handles. Handles
    // made earlier keep the values they were given.
    javaValues = std::move (values);
}

// Gives the caller a reference of its own, which keeps the Java object reachable after the lock is
// released even if the component is deleted. The result is null once the component has ended or
// while it has no Java object.
jobject KorvaleComponent::NewLocalJavaReference (JNIEnv* env, const JavaHandle& handle)
{
    if (env == nullptr || handle.lifetime == nullptr)
        return nullptr;

    // The destructor ends the handle under this lock before it releases the Java object.
    const std::lock_guard<std::mutex> live (liveLock);
    auto* owner = handle.lifetime->owner.load();
    return owner != nullptr && owner->javaObject != nullptr ? env->NewLocalRef (owner->javaObject) : nullptr;
}

// Finds the component of a Java object in one of two ways: by the address the object keeps or,
// while that is 0, by module and component ID. Both end in a liveness check under the lock, and
// failure gives an empty handle.
KorvaleComponent::JavaHandle KorvaleComponent::GetComponent (JNIEnv* env, jobject object)
{
    if (env == nullptr || object == nullptr)
        return {};

    if (auto address = ReadLongField (env, object, JavaMembers::ComponentNativePointer); address != 0)
    {
        auto* candidate = reinterpret_cast<KorvaleComponent*> ((std::intptr_t) address);
        const std::lock_guard<std::mutex> live (liveLock);

        // Being in the set is not enough, since a new component may occupy the address of a
        // deleted one; it must also be bound to this very object.
        if (liveComponents.count (candidate) != 0 && candidate->javaObject != nullptr &&
            env->IsSameObject (candidate->javaObject, object))
            return MakeHandleWhileLive (candidate);

        // A stale address ends the search here instead of falling back to the IDs.
        return {};
    }

    auto componentID = (unsigned int) ReadLongField (env, object, JavaMembers::ComponentComponentID);
    auto moduleID = (unsigned int) ReadLongField (env, object, JavaMembers::ComponentModuleID);
    auto* objects = reinterpret_cast<KorvaleObjects*> (
        (std::intptr_t) ReadLongField (env, object, JavaMembers::ComponentKorvaleObjects));

    if (objects == nullptr || objects->cabinetMgr == nullptr)
        return {};

    auto* found = objects->cabinetMgr->FindComponent (moduleID, componentID).get();
    // The search ran without the lock, so the component may have gone since; MakeHandleWhileLive
    // checks again and also turns a null result into an empty handle.
    const std::lock_guard<std::mutex> live (liveLock);
    return MakeHandleWhileLive (found);
}

// Must run before mouse events can reach Java: the Process methods skip any event whose method ID
// is still null. The lookup uses the object's own class, so overriding methods of a module's
// subclass are called.
void KorvaleComponent::SetMouseNotificationFunctionPointers (JNIEnv* env, jobject object, KorvaleComponent* target)
{
    if (env == nullptr || target == nullptr || object == nullptr)
        return;

    auto objectClass = env->GetObjectClass (object);
    target->onMouseMoveMethod = JavaEngine::GetMethod (env, objectClass, JavaMembers::ComponentOnMouseMove);
    target->onMouseLeaveMethod = JavaEngine::GetMethod (env, objectClass, JavaMembers::ComponentOnMouseLeave);
    target->onLeftButtonDownMethod = JavaEngine::GetMethod (env, objectClass, JavaMembers::ComponentOnLeftButtonDown);
    target->onLeftButtonUpMethod = JavaEngine::GetMethod (env, objectClass, JavaMembers::ComponentOnLeftButtonUp);
    target->onRightButtonDownMethod = JavaEngine::GetMethod (env, objectClass, JavaMembers::ComponentOnRightButtonDown);
    target->onRightButtonUpMethod = JavaEngine::GetMethod (env, objectClass, JavaMembers::ComponentOnRightButtonUp);
    target->onLeftButtonDoubleClickMethod =
        JavaEngine::GetMethod (env, objectClass, JavaMembers::ComponentOnLeftButtonDoubleClick);
    env->DeleteLocalRef (objectClass);
}

//==============================================================================
int KorvaleComponent::GetJavaModifierFlags (const juce::MouseEvent& e)
{
    // The low seven bits hold shift 1, ctrl 2, alt 4, command 8 on macOS, and the left, right and
    // middle buttons 16, 32 and 64. Shift with the left button gives 17.
    return e.mods.getRawFlags() & 127;
}

bool KorvaleComponent::MouseNotificationsAllowed() const
{
    if (! bWantsMouseNotifications)
        return false;

    // One disabled parent is enough to silence the component.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    return true;
}

bool KorvaleComponent::IsRightClick (const juce::MouseEvent& e)
{
    // 34 is the right button (32) plus ctrl (2), so ctrl with the left button (18) counts as a
    // right click on every platform.
    if ((GetJavaModifierFlags (e) & 34) != 0)
        return true;

    // A touch held for at least a second without moving also counts: 1200 ms with a drift of 0.4
    // pixels passes, because the distance rounds to 0.
    return e.source.isTouch() && juce::roundToInt (e.getDistanceFromDragStart()) == 0 &&
           (double) (e.eventTime - e.mouseDownTime).inMilliseconds() * 0.001 >= 1.0;
}

void KorvaleComponent::ProcessMouseMoveForNotifications (const juce::MouseEvent& e)
{
    if (MouseNotificationsAllowed() && onMouseMoveMethod != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, onMouseMoveMethod, e.x, e.y, GetJavaModifierFlags (e));
}

void KorvaleComponent::ProcessMouseExitForNotifications (const juce::MouseEvent& e)
{
    if (MouseNotificationsAllowed() && onMouseLeaveMethod != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, onMouseLeaveMethod, GetJavaModifierFlags (e));
}

void KorvaleComponent::ProcessMouseDoubleClickForNotifications (const juce::MouseEvent& e)
{
    auto flags = GetJavaModifierFlags (e);

    // Only the left button (16) reports double clicks.
    if (MouseNotificationsAllowed() && (flags & 16) != 0 && onLeftButtonDoubleClickMethod != nullptr)
        JavaEngine::GetInstance()->CallVoidMethod (javaObject, onLeftButtonDoubleClickMethod, e.x, e.y, flags);
}

void KorvaleComponent::ProcessMouseDownForNotifications (const juce::MouseEvent& e)
{
    if (! MouseNotificationsAllowed())
        return;

    auto flags = GetJavaModifierFlags (e);
    auto* engine = JavaEngine::GetInstance();

    // The right click is tested first because ctrl with the left button also carries the left flag
    // and would otherwise be reported as a left press.
    if (IsRightClick (e))
    {
        if (onRightButtonDownMethod != nullptr)
            engine->CallVoidMethod (javaObject, onRightButtonDownMethod, e.x, e.y, flags);
    }
    else if ((flags & 16) != 0 && onLeftButtonDownMethod != nullptr)
    {
        engine->CallVoidMethod (javaObject, onLeftButtonDownMethod, e.x, e.y, flags);
    }
}

void KorvaleComponent::ProcessMouseUpForNotifications (const juce::MouseEvent& e)
{
    if (! MouseNotificationsAllowed())
        return;

    auto flags = GetJavaModifierFlags (e);
    auto* engine = JavaEngine::GetInstance();

    if (IsRightClick (e))
    {
        // At a release JUCE still lists the button being let go, so its flag is taken out: shift
        // with the right button arrives as 33 and reaches Java as 1.
        if (onRightButtonUpMethod != nullptr)
            engine->CallVoidMethod (javaObject, onRightButtonUpMethod, e.x, e.y, flags & ~32);
    }
    else if ((flags & 16) != 0 && onLeftButtonUpMethod != nullptr)
    {
        // Likewise for the left button: 17 becomes 1.
        engine->CallVoidMethod (javaObject, onLeftButtonUpMethod, e.x, e.y, flags & ~16);
    }
}

//==============================================================================
void KorvaleComponent::AddListener (KorvaleComponentListener* listener)
{
    // Duplicates are not filtered, so a listener added twice is called twice and has to be removed
    // twice.
    listeners.add (listener);
}

void KorvaleComponent::RemoveListener (KorvaleComponentListener* listener)
{
    for (int i = 0; i < listeners.size(); ++i)
    {
        if (listeners.getReference (i).get() == listener)
        {
            // Only the first match goes, and the loop ends at once because the indices have
            // shifted.
            listeners.remove (i);
            return;
        }
    }
}

// True when at least one pixel of the component falls inside its top-level window. Clipping by
// parents in between, or cover by other components, is not considered.
bool KorvaleComponent::IsActuallyShowing()
{
    if (component == nullptr || ! component->isShowing())
        return false;

    auto* top = component->getTopLevelComponent();
    auto area = top->getLocalArea (component, component->getLocalBounds());

    // A component 20 wide at x = -20 has its right edge at 0 and is outside; at x = -19 the edge
    // is 1 and one column shows.
    return area.getRight() >= 1 && area.getBottom() >= 1 && area.getX() < top->getWidth() &&
           area.getY() < top->getHeight() && area.getWidth() >= 1 && area.getHeight() >= 1 && top->getWidth() >= 1 &&
           top->getHeight() >= 1;
}

bool KorvaleComponent::IsEnabledWithParents() const
{
    for (auto* c = static_cast<const juce::Component*> (component); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    // Also the answer for a component without an on-screen part, since the loop then never runs.
    return true;
}

bool KorvaleComponent::IsFileDialogOpen() const
{
    auto* owner = module.get();
    // The module's objects take precedence; the component's own serve when it has no module or the
    // module has none.
    auto* objects = owner != nullptr && owner->korvaleObjects != nullptr ? owner->korvaleObjects : korvaleObjects;
    return objects != nullptr && objects->cabinetMgr != nullptr && objects->cabinetMgr->bFileDialogOpen;
}

bool KorvaleComponent::ModuleWantsUndo() const
{
    auto* owner = module.get();
    return korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr && owner != nullptr &&
           owner->ShouldDoUndoRedoForControls();
}

juce::Colour KorvaleComponent::ColourFromJava (int red, int green, int blue, int alpha)
{
    // Each channel keeps its low eight bits rather than being clamped, so 256 becomes 0 and 300
    // becomes 44.
    return juce::Colour (
        (juce::uint32) (((alpha & 0xff) << 24) | ((red & 0xff) << 16) | ((green & 0xff) << 8) | (blue & 0xff)));
}

bool KorvaleComponent::IsShuttingDown (KorvaleObjects* objects)
{
    return objects != nullptr && objects->exitThread != nullptr && objects->exitThread->threadShouldExit();
}

// On the message thread the change is applied before this returns; elsewhere it is posted and runs
// later, so it must not capture references to the caller's locals.
void KorvaleComponent::RunOnMessageThread (KorvaleObjects* objects, std::function<void()> apply)
{
    // The signal is captured instead of the objects pointer, so the posted call can test for
    // shutdown without reaching through objects.
    const ExitThread::Signal exitSignal (objects != nullptr ? objects->exitThread : nullptr);

    auto guarded = [exitSignal, apply]
    {
        // Tested when the call runs, not when it is posted, so a change still waiting when
        // shutdown starts is dropped.
        if (! exitSignal.IsSet())
            apply();
    };

    if (IsMessageThread())
        guarded();
    else
        juce::MessageManager::callAsync (guarded);
}

//==============================================================================
void KorvaleComponent::DoContextPopupMenu (juce::Point<int> screenPosition, bool, bool)
{
    if (! bContextMenu || component == nullptr)
        return;

    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;

    enum
    {
        // IDs start at 1 because a popup menu returns 0 when it is dismissed, in which case
        // neither branch below runs.
        editValueId = 1,
        returnToDefaultId = 2
    };

    juce::PopupMenu menu;
    menu.addItem (editValueId, TRANS ("Edit Value"), CanEditValueDirectly());
    // The margin absorbs rounding: with a default of 0.5, a value of 0.5004 leaves the item
    // disabled and 0.502 enables it.
    menu.addItem (returnToDefaultId, TRANS ("Return To Default Value"),
                  bHasDefault && std::abs (GetComponentValue() - defaultValue) > 0.001);

    auto request = DialogLayer::MakePopupMenu (menu);
    request.menuOptions = DialogLayer::AtScreenPoint (screenPosition);
    auto result = DialogLayer::ShowModal (request).result;

    if (result == editValueId && korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr &&
        korvaleObjects->cabinetMgr->toolTipManager != nullptr)
        korvaleObjects->cabinetMgr->toolTipManager->EditTip (this);

    if (result == returnToDefaultId && bHasDefault && korvaleObjects != nullptr &&
        korvaleObjects->cabinetMgr != nullptr)
    {
        auto& undoManager = korvaleObjects->cabinetMgr->undoManager;
        // A transaction of its own makes the reset a single undo step, not merged with the edit
        // before it.
        undoManager.beginNewTransaction (TRANS ("Edit") + " " + displayName);
        // The undo manager takes ownership of the action and carries it out now. The old value is
        // read after the menu has closed, so it includes changes made while the menu was open.
        undoManager.perform (new KorvaleComponentUndo (korvaleObjects, this, GetComponentValue(), defaultValue, false));
    }
}
