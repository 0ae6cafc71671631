// The preset exports of the real module, driven the way a host drives them. The host's side of the
// XML tree is this program's own copy of the tree code, so its nodes and the module's carry different
// destructors, as in a real host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StreamHost.h"
#include "module/VeltraneModule.h"
#include "veltrane/xml_tree.h"

namespace {

using veltrane::host::VeltraneModule;
using veltrane::test::TestHost;
using Text = std::basic_string<VeltraneChar16>;

// Loaded once and kept: the module's FFT plans live as long as it stays loaded.
class ModulePresets : public testing::Test {
 protected:
  static VeltraneModule& Loaded() {
    static auto* loaded = new VeltraneModule(VELTRANE_MODULE_PATH);
    return *loaded;
  }
  VeltraneModule& module = Loaded();
};

std::vector<enXml*> Children(const enXml& node) {
  std::vector<enXml*> out;
  for (coTree* child = node.tree.FirstChild(); child != nullptr; child = child->NextSibling()) {
    out.push_back(reinterpret_cast<enXml*>(child));
  }
  return out;
}

Text Name(const enXml& node) { return Text(node.name.Text(), node.name.length); }

double ReadDouble(const enXml& node, const VeltraneChar16* name) {
  double value = -1.0;
  EXPECT_TRUE(node.ReadDouble(name, &value));
  return value;
}

// Streams a block through ProcessStream and reports what it returned.
std::int32_t ProcessOneBlock(const VeltraneModule& module, CEffectInstance* instance, TestHost& host) {
  std::vector<float> samples(512, 0.25f);
  host.pointers = {samples.data()};
  host.frameCount = 512;
  StreamBuffer buffer{};
  return module.ProcessStream(&buffer, instance);
}

TEST_F(ModulePresets, TheHostsTreeTakesTheModulesElementsAndDestroysThem) {
  enXml* root = enXml::New();
  root->AddChild(VELTRANE_U16("Comment"))
      ->SetAttribute(VELTRANE_U16("text"), VELTRANE_U16("the host's own text"));
  root->AddChild(VELTRANE_U16("left"))->SetAttribute(VELTRANE_U16("Value"), VELTRANE_U16("5"));
  const coTreeOperations* hostOperations = root->tree.operations;

  CEffectInstance* instance = nullptr;
  ASSERT_EQ(module.InitializeXml(root, &instance), 1);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(Children(*root).size(), 2u);  // a read appends nothing
  ASSERT_EQ(module.SavePresetXml(root, instance), 1);

  const auto children = Children(*root);
  const std::vector<Text> names = {VELTRANE_U16("Comment"),
                                   VELTRANE_U16("left"),
                                   VELTRANE_U16("isDB_Scale"),
                                   VELTRANE_U16("Right"),
                                   VELTRANE_U16("Top"),
                                   VELTRANE_U16("Bottom"),
                                   VELTRANE_U16("LogXStep"),
                                   VELTRANE_U16("LogYStep"),
                                   VELTRANE_U16("LinXStep"),
                                   VELTRANE_U16("LinYStep"),
                                   VELTRANE_U16("SIZE_LSS_PointArray"),
                                   VELTRANE_U16("DATA_LSS_PointArray")};
  ASSERT_EQ(children.size(), names.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(Name(*children[i]), names[i]);
    // The module's elements carry the module's destructor, the host's keep the host's.
    if (i < 2) {
      EXPECT_EQ(children[i]->tree.operations, hostOperations) << i;
    } else {
      EXPECT_NE(children[i]->tree.operations, hostOperations) << i;
    }
  }
  EXPECT_EQ(ReadDouble(*root, VELTRANE_U16("Left")), 5.0);
  EXPECT_EQ(ReadDouble(*root, VELTRANE_U16("Right")), 22050.0);

  // The host replaces texts the module allocated (one longer than the in-place limit) and the
  // module reads them back.
  root->WriteDouble(VELTRANE_U16("Right"), 11025.5);
  root->WriteDouble(VELTRANE_U16("LinXStep"), 1.23456e-12);
  CEffectInstance* second = nullptr;
  ASSERT_EQ(module.InitializeXml(root, &second), 1);
  enXml* copy = enXml::New();
  ASSERT_EQ(module.SavePresetXml(copy, second), 1);
  EXPECT_EQ(ReadDouble(*copy, VELTRANE_U16("Right")), 11025.5);
  EXPECT_EQ(ReadDouble(*copy, VELTRANE_U16("LinXStep")), 1.23456e-12);
  std::uint8_t bytes[64] = {};
  EXPECT_EQ(copy->ReadHex(VELTRANE_U16("DATA_LSS_PointArray"), bytes, 64), 32);

  module.Free(instance);
  module.Free(second);
  copy->tree.Delete();
  // A module-made subtree removed by itself unlinks from the host's node.
  children[5]->tree.Delete();
  EXPECT_EQ(Children(*root).size(), names.size() - 1);
  root->tree.Delete();
}

TEST_F(ModulePresets, InitializeXmlOverAHeldPointerLeavesTheOldInstanceAlone) {
  enXml* root = enXml::New();
  CEffectInstance* first = nullptr;
  ASSERT_EQ(module.Initialize(nullptr, nullptr, nullptr, &first), 1);
  CEffectInstance* held = first;
  ASSERT_EQ(module.InitializeXml(root, &held), 1);
  EXPECT_NE(held, first);
  EXPECT_EQ(module.SavePresetXml(root, first), 1);  // the first is still whole
  module.Free(first);
  module.Free(held);
  module.Free(nullptr);
  root->tree.Delete();
}

TEST_F(ModulePresets, LoadPresetCreatesAnInstanceOrReleasesTheStreamOfAHeldOne) {
  CEffectInstance* instance = nullptr;
  ASSERT_EQ(module.LoadPreset(nullptr, nullptr, nullptr, &instance), 1);
  ASSERT_NE(instance, nullptr);
  TestHost host;
  module.SetStreamCallBack(&TestHost::Deliver, &host, instance);
  const StreamFormat mono{1, 1, 44100};
  module.OpenStream(instance, &mono);
  EXPECT_EQ(ProcessOneBlock(module, instance, host), 512);

  CEffectInstance* same = instance;
  ASSERT_EQ(module.LoadPreset(nullptr, nullptr, nullptr, &same), 1);
  EXPECT_EQ(same, instance);
  EXPECT_EQ(ProcessOneBlock(module, instance, host), 0);  // no stream until it is opened again
  module.OpenStream(instance, &mono);
  EXPECT_EQ(ProcessOneBlock(module, instance, host), 512);
  module.Free(instance);
}

TEST_F(ModulePresets, CopySettingsCarriesTheCallbackButNoStream) {
  CEffectInstance* source = nullptr;
  ASSERT_EQ(module.Initialize(nullptr, nullptr, nullptr, &source), 1);
  TestHost host;
  module.SetStreamCallBack(&TestHost::Deliver, &host, source);
  const StreamFormat stereo{1, 2, 48000};
  module.OpenStream(source, &stereo);

  CEffectInstance* copy = nullptr;
  ASSERT_EQ(module.CopySettings(&copy, source), 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ProcessOneBlock(module, copy, host), 0);
  EXPECT_EQ(host.calls, 0);
  module.OpenStream(copy, &stereo);
  EXPECT_EQ(ProcessOneBlock(module, copy, host), 512);  // the source's callback and userData
  EXPECT_EQ(host.calls, 1);
  module.Free(source);
  module.Free(copy);
}

}  // namespace
