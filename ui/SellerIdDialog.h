#pragma once

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace Ui {
class SellerIdDialog;
}

namespace targomat {

// The seller's number on the auction site, kept in sprzedawca.dk.
class SellerIdDialog : public QDialog {
    Q_OBJECT

public:
    explicit SellerIdDialog(QWidget* parent = nullptr);
    ~SellerIdDialog() override;

    void setAppDirectory(const std::filesystem::path& appDirectory);
    void setSellerId(std::int32_t sellerId);
    std::int32_t sellerId() const;
    // Confirmed: writes sprzedawca.dk and returns true. Anything but a whole number
    // 0..2147483647 gets an "Informacja" message, keeps the dialog open and changes nothing.
    bool run();

    void accept() override;

private:
    std::unique_ptr<Ui::SellerIdDialog> ui_;
    std::filesystem::path appDirectory_;
    std::int32_t sellerId_ = 0;
};

} // namespace targomat
