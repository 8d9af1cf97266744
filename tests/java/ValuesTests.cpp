/*
 * Checks how a Java method turns typed text into a double by calling it through JNI with a table
 * of inputs. The table fixes that leading blanks and trailing units are tolerated, and that text
 * with no number at its start gives zero.
 */
#include "JavaTestTools.h"

namespace
{
class ValuesTest : public JavaTest
{
protected:
    double Parse (const juce::String& text)
    {
        auto* env = Engine().GetJNIEnv();
        auto values = env->FindClass ("korvale/core/Values");
        auto parse = env->GetStaticMethodID (values, "ParseStringToDouble", "(Ljava/lang/String;)D");
        EXPECT_NE (parse, nullptr);
        auto javaText = env->NewStringUTF (text.toRawUTF8());
        const auto value = env->CallStaticDoubleMethod (values, parse, javaText);
        EXPECT_FALSE (env->ExceptionCheck()) << text;
        // A pending exception would make the next table row's FindClass call illegal, so it is
        // cleared once reported.
        env->ExceptionClear();
        env->DeleteLocalRef (javaText);
        env->DeleteLocalRef (values);
        return value;
    }
};
} // namespace

TEST_F (ValuesTest, ATypedValueIsTheNumberItStartsWith)
{
    const std::pair<const char*, double> cases[] = {
        { "0.25", 0.25 },       { "  -6 dB", -6.0 }, { "+.5", 0.5 }, { "440Hz", 440.0 },
        { "1.5e3 Hz", 1500.0 }, { "2e", 2.0 },       { "7.", 7.0 },  { "", 0.0 },
        { "dB", 0.0 },          { "-", 0.0 },        { ".", 0.0 },   { "1,5", 1.0 },
    };

    for (auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ (Parse (text), expected) << "\"" << text << "\"";
}
