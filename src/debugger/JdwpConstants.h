#pragma once

#include <juce_core/juce_core.h>

/**
    The numbers of the Java Debug Wire Protocol that this client sends and reads, under the
    protocol's own names. Commands are listed per command set, as far as the client uses them.
*/
namespace JDWP
{
/** The flags byte of a reply packet has this bit set; a command packet's flags are 0. */
constexpr juce::uint8 replyFlag = 0x80;

namespace CommandSet
{
enum : juce::uint8
{
    VirtualMachine = 1,
    ReferenceType = 2,
    ClassType = 3,
    Method = 6,
    ObjectReference = 9,
    StringReference = 10,
    ThreadReference = 11,
    ArrayReference = 13,
    EventRequest = 15,
    StackFrame = 16,
    Event = 64
};
}

namespace VirtualMachine
{
enum : juce::uint8
{
    Version = 1,
    ClassesBySignature = 2,
    AllClasses = 3,
    AllThreads = 4,
    Dispose = 6,
    IDSizes = 7,
    Suspend = 8,
    Resume = 9
};
}

namespace ReferenceType
{
enum : juce::uint8
{
    Methods = 5,
    GetValues = 6,
    ClassObject = 11,
    FieldsWithGeneric = 14
};
}

namespace ClassType
{
enum : juce::uint8
{
    Superclass = 1
};
}

namespace Method
{
enum : juce::uint8
{
    LineTable = 1,
    VariableTable = 2
};
}

namespace ObjectReference
{
enum : juce::uint8
{
    ReferenceType = 1,
    GetValues = 2
};
}

namespace StringReference
{
enum : juce::uint8
{
    Value = 1
};
}

namespace ThreadReference
{
enum : juce::uint8
{
    Name = 1,
    Frames = 6
};
}

namespace ArrayReference
{
enum : juce::uint8
{
    Length = 1,
    GetValues = 2
};
}

namespace EventRequest
{
enum : juce::uint8
{
    Set = 1,
    Clear = 2,
    ClearAllBreakpoints = 3
};
}

namespace StackFrame
{
enum : juce::uint8
{
    GetValues = 1
};
}

namespace Event
{
enum : juce::uint8
{
    Composite = 100
};
}

/** The kinds of events, as event requests ask for them and composite events report them. */
namespace EventKind
{
enum : juce::uint8
{
    SINGLE_STEP = 1,
    BREAKPOINT = 2,
    FRAME_POP = 3,
    EXCEPTION = 4,
    USER_DEFINED = 5,
    THREAD_START = 6,
    THREAD_DEATH = 7,
    CLASS_PREPARE = 8,
    CLASS_UNLOAD = 9,
    CLASS_LOAD = 10,
    FIELD_ACCESS = 20,
    FIELD_MODIFICATION = 21,
    EXCEPTION_CATCH = 30,
    METHOD_ENTRY = 40,
    METHOD_EXIT = 41,
    METHOD_EXIT_WITH_RETURN_VALUE = 42,
    MONITOR_CONTENDED_ENTER = 43,
    MONITOR_CONTENDED_ENTERED = 44,
    MONITOR_WAIT = 45,
    MONITOR_WAITED = 46,
    VM_START = 90,
    VM_DEATH = 99
};
}

/** The threads an event request suspends when its event happens. */
namespace SuspendPolicy
{
enum : juce::uint8
{
    NONE = 0,
    EVENT_THREAD = 1,
    ALL = 2
};
}

/** The modifiers that narrow an event request, each sent as its kind byte and its data. */
namespace ModKind
{
enum : juce::uint8
{
    Count = 1,
    Conditional = 2,
    ThreadOnly = 3,
    ClassOnly = 4,
    ClassMatch = 5,
    ClassExclude = 6,
    LocationOnly = 7,
    ExceptionOnly = 8,
    FieldOnly = 9,
    Step = 10,
    InstanceOnly = 11,
    SourceNameMatch = 12
};
}

namespace StepSize
{
enum : juce::int32
{
    MIN = 0,
    LINE = 1
};
}

namespace StepDepth
{
enum : juce::int32
{
    INTO = 0,
    OVER = 1,
    OUT = 2
};
}

/** The kind of a reference type, as class lists, events and locations give it. */
namespace TypeTag
{
enum : juce::uint8
{
    CLASS = 1,
    INTERFACE = 2,
    ARRAY = 3
};
}

/** The tag byte in front of a value: the JNI signature character, or a finer one for some objects. */
namespace Tag
{
enum : juce::uint8
{
    ARRAY = '[',
    BYTE = 'B',
    CHAR = 'C',
    OBJECT = 'L',
    FLOAT = 'F',
    DOUBLE = 'D',
    INT = 'I',
    LONG = 'J',
    SHORT = 'S',
    VOID = 'V',
    BOOLEAN = 'Z',
    STRING = 's',
    THREAD = 't',
    THREAD_GROUP = 'g',
    CLASS_LOADER = 'l',
    CLASS_OBJECT = 'c'
};
}

/** The error codes of replies that this client names in its log; NONE is a reply without error. */
namespace Error
{
enum : int
{
    NONE = 0,
    INVALID_THREAD = 10,
    INVALID_THREAD_GROUP = 11,
    INVALID_PRIORITY = 12,
    THREAD_NOT_SUSPENDED = 13,
    THREAD_SUSPENDED = 14,
    INVALID_OBJECT = 20,
    INVALID_CLASS = 21,
    CLASS_NOT_PREPARED = 22,
    INVALID_METHODID = 23,
    INVALID_LOCATION = 24,
    INVALID_FIELDID = 25,
    INVALID_FRAMEID = 30,
    NO_MORE_FRAMES = 31,
    OPAQUE_FRAME = 32,
    NOT_CURRENT_FRAME = 33,
    TYPE_MISMATCH = 34,
    INVALID_SLOT = 35,
    DUPLICATE = 40,
    NOT_FOUND = 41,
    INVALID_MONITOR = 50,
    NOT_MONITOR_OWNER = 51,
    INTERRUPT = 52,
    INVALID_CLASS_FORMAT = 60,
    CIRCULAR_CLASS_DEFINITION = 61,
    FAILS_VERIFICATION = 62,
    ADD_METHOD_NOT_IMPLEMENTED = 63,
    SCHEMA_CHANGE_NOT_IMPLEMENTED = 64,
    INVALID_TYPESTATE = 65,
    HIERARCHY_CHANGE_NOT_IMPLEMENTED = 66,
    DELETE_METHOD_NOT_IMPLEMENTED = 67,
    UNSUPPORTED_VERSION = 68,
    NAMES_DONT_MATCH = 69,
    CLASS_MODIFIERS_CHANGE_NOT_IMPLEMENTED = 70,
    METHOD_MODIFIERS_CHANGE_NOT_IMPLEMENTED = 71,
    NOT_IMPLEMENTED = 99,
    NULL_POINTER = 100,
    ABSENT_INFORMATION = 101,
    INVALID_EVENT_TYPE = 102,
    ILLEGAL_ARGUMENT = 103,
    OUT_OF_MEMORY = 110,
    ACCESS_DENIED = 111,
    VM_DEAD = 112,
    INTERNAL = 113,
    UNATTACHED_THREAD = 115,
    INVALID_TAG = 500,
    ALREADY_INVOKING = 502,
    INVALID_INDEX = 503,
    INVALID_LENGTH = 504,
    INVALID_STRING = 506,
    INVALID_CLASS_LOADER = 507,
    INVALID_ARRAY = 508,
    TRANSPORT_LOAD = 509,
    TRANSPORT_INIT = 510,
    NATIVE_METHOD = 511,
    INVALID_COUNT = 512
};
}
} // namespace JDWP
