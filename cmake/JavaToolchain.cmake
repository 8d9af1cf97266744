# The JDK whose javac and jar build korvale.jar and whose jni.h the engine compiles against.
if(DEFINED ENV{JAVA_HOME} AND EXISTS "$ENV{JAVA_HOME}/include/jni.h")
    set(KORVALE_DEFAULT_JAVA_HOME "$ENV{JAVA_HOME}")
else()
    set(KORVALE_DEFAULT_JAVA_HOME "/usr/lib/jvm/java-17-openjdk-amd64")
endif()
set(KORVALE_JAVA_HOME "${KORVALE_DEFAULT_JAVA_HOME}" CACHE PATH "JDK 17 home used to build and run Java")

if(NOT EXISTS "${KORVALE_JAVA_HOME}/include/jni.h")
    message(FATAL_ERROR "No JDK found at ${KORVALE_JAVA_HOME} (install openjdk-17-jdk or set KORVALE_JAVA_HOME)")
endif()

set(KORVALE_JNI_INCLUDE_DIRS "${KORVALE_JAVA_HOME}/include" "${KORVALE_JAVA_HOME}/include/linux")
set(KORVALE_JAVAC "${KORVALE_JAVA_HOME}/bin/javac")
set(KORVALE_JAR "${KORVALE_JAVA_HOME}/bin/jar")
